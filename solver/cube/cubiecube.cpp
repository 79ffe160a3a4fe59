/*
 * Represents a cube as permutation and orientation arrays, composes such records as group
 * products, and numbers parts of them as integers. The six quarter turns are stored as cubes too,
 * so a turn is applied by multiplying with an entry of the array from get_moveCube, which fills
 * that array on its first call. Coordinates of a cubie group join two ranks: the positions it
 * occupies, summed from binomial coefficients, and the order it stands in, from orderRank. The
 * setters run the same arithmetic backwards, and some leave placeholders instead of a full
 * permutation.
 */
#include "cubiecube.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

// Face turns, clockwise quarter turns seen from outside, in the order U, R, F, D, L, B.
// cp/ep name the position whose cubie the turn brings to each position; co/eo are the twist
// and flip the turn adds there.
// clang-format off
constexpr Corner cpU[8] = {UBR, URF, UFL, ULB, DFR, DLF, DBL, DRB};
constexpr int8_t coU[8] = {0, 0, 0, 0, 0, 0, 0, 0};
constexpr Edge epU[12] = {UB, UR, UF, UL, DR, DF, DL, DB, FR, FL, BL, BR};
constexpr int8_t eoU[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

constexpr Corner cpR[8] = {DFR, UFL, ULB, URF, DRB, DLF, DBL, UBR};
// Position URF receives the cubie from DFR with twist 2. The four twists of this turn add up to 6;
// every turn's twists sum to a multiple of 3, which keeps the total that verify tests.
constexpr int8_t coR[8] = {2, 0, 0, 1, 1, 0, 0, 2};
constexpr Edge epR[12] = {FR, UF, UL, UB, BR, DF, DL, DB, DR, FL, BL, UR};
constexpr int8_t eoR[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

constexpr Corner cpF[8] = {UFL, DLF, ULB, UBR, URF, DFR, DBL, DRB};
constexpr int8_t coF[8] = {1, 2, 0, 0, 2, 1, 0, 0};
constexpr Edge epF[12] = {UR, FL, UL, UB, DR, FR, DL, DB, UF, DF, BL, BR};
// Only F and B flip edges, four at a time, so the flip total stays even under every turn.
constexpr int8_t eoF[12] = {0, 1, 0, 0, 0, 1, 0, 0, 1, 1, 0, 0};

constexpr Corner cpD[8] = {URF, UFL, ULB, UBR, DLF, DBL, DRB, DFR};
constexpr int8_t coD[8] = {0, 0, 0, 0, 0, 0, 0, 0};
constexpr Edge epD[12] = {UR, UF, UL, UB, DF, DL, DB, DR, FR, FL, BL, BR};
constexpr int8_t eoD[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

constexpr Corner cpL[8] = {URF, ULB, DBL, UBR, DFR, UFL, DLF, DRB};
constexpr int8_t coL[8] = {0, 1, 2, 0, 0, 2, 1, 0};
constexpr Edge epL[12] = {UR, UF, BL, UB, DR, DF, FL, DB, FR, UL, DL, BR};
constexpr int8_t eoL[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

constexpr Corner cpB[8] = {URF, UFL, UBR, DRB, DFR, DLF, ULB, DBL};
constexpr int8_t coB[8] = {0, 0, 1, 2, 0, 0, 2, 1};
constexpr Edge epB[12] = {UR, UF, UL, BR, DR, DF, DL, BL, FR, FL, UB, DB};
constexpr int8_t eoB[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 1, 1};
// clang-format on

// The solved cube.
constexpr Corner cp[8] = {URF, UFL, ULB, UBR, DFR, DLF, DBL, DRB};
constexpr int8_t co[8] = {0, 0, 0, 0, 0, 0, 0, 0};
constexpr Edge ep[12] = {UR, UF, UL, UB, DR, DF, DL, DB, FR, FL, BL, BR};
constexpr int8_t eo[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

// Indexed by face and all zero until get_moveCube has run, so it is to be read through that
// function.
CubieCube moveCube[6];

void fill(CubieCube& cube, const Corner* cps, const int8_t* cos, const Edge* eps,
          const int8_t* eos) {
  memcpy(cube.cp, cps, sizeof cube.cp);
  memcpy(cube.co, cos, sizeof cube.co);
  memcpy(cube.ep, eps, sizeof cube.ep);
  memcpy(cube.eo, eos, sizeof cube.eo);
}

// Binomial coefficients C(n, k) for 0 <= n, k <= 12, for the hot coordinate code.
constexpr auto kCnk = [] {
  struct Table {
    int v[13][13];
  } t{};
  for (int n = 0; n <= 12; ++n) {
    t.v[n][0] = 1;
    // Pascal's rule. Entries with k > n stay 0, and the position ranks depend on that: a group
    // packed into the lowest positions adds only zeros.
    for (int k = 1; k <= n; ++k) t.v[n][k] = t.v[n - 1][k - 1] + (k <= n - 1 ? t.v[n - 1][k] : 0);
  }
  return t;
}();

inline int cnk(int n, int k) {
  return kCnk.v[n][k];
}

template <typename T>
void rotateLeft(T* arr, int l, int r) {
  // Both ends are inclusive: the element at l moves to r and the rest shift down by one. The
  // ranges overlap, hence memmove.
  const T first = arr[l];
  memmove(arr + l, arr + l + 1, sizeof(T) * static_cast<size_t>(r - l));
  arr[r] = first;
}

template <typename T>
void rotateRight(T* arr, int l, int r) {
  const T last = arr[r];
  memmove(arr + l + 1, arr + l, sizeof(T) * static_cast<size_t>(r - l));
  arr[l] = last;
}

// Order rank of list against the ascending run first, first+1, ..., first+m-1: for j from m-1
// down to 1, k(j) is how many left rotations of list[0..j] bring first+j to place j, and the
// rank is the mixed-radix number k(m-1) ... k(1). The k rotations are done as one step. The
// list is left rotated in place.
template <typename T>
int orderRank(T* list, int m, int first) {
  // Example with m = 3, first = 0 and list 2 0 1: for j = 2 the value 2 is at place 0, so k = 1
  // and the list becomes 0 1 2; for j = 1 the value is home, so k = 0. The rank is 2 * (3 * 0 + 1)
  // + 0 = 2.
  int b = 0;
  for (int j = m - 1; j > 0; --j) {
    // The scan has no end test, so the list must hold each of the m values exactly once.
    int at = 0;
    while (static_cast<int>(list[at]) != first + j) ++at;
    // A value already at place j would need a full round of j + 1 rotations; counting that as 0
    // keeps the digit within 0..j, as its radix j + 1 requires.
    const int k = at == j ? 0 : at + 1;
    if (k != 0) std::rotate(list, list + k, list + j + 1);  // k left rotations of list[0..j]
    b = (j + 1) * b + k;
  }
  return b;
}

// The inverse of orderRank: k(j) right rotations of list[0..j] for j from 1 up.
template <typename T>
void orderUnrank(T* list, int m, int first, int b) {
  for (int j = 0; j < m; ++j) list[j] = static_cast<T>(first + j);
  for (int j = 1; j < m; ++j) {
    // orderRank appended k(1) last, so it is the lowest digit and comes off first. Rank 2 with m =
    // 3 gives k(1) = 0, then k(2) = 1, which turns 0 1 2 back into 2 0 1.
    const int k = b % (j + 1);
    b /= (j + 1);
    if (k != 0) {
      T rotated[12];
      for (int i = 0; i <= j; ++i) rotated[i] = list[(i + j + 1 - k) % (j + 1)];
      memcpy(list, rotated, sizeof(T) * static_cast<size_t>(j + 1));
    }
  }
}

constexpr int kFactorial[] = {1, 1, 2, 6, 24, 120, 720, 5040, 40320};

// Positions and order of the group first..first+m-1 in arr[0..n-1], scanning ascending.
template <typename T>
int encodeAscending(const T* arr, int n, int first, int m) {
  T list[12];
  int a = 0;
  int x = 0;
  for (int j = 0; j < n; ++j) {
    const int c = static_cast<int>(arr[j]);
    if (c >= first && c < first + m) {
      // The x-th member found, at position j, adds C(j, x + 1), so each set of positions gets its
      // own number without gaps. Three edges at 0, 1, 2 give 0; at 0, 1, 3 they give C(3,3) = 1;
      // at 9, 10, 11 they give 9 + 45 + 165 = 219, the last of 220.
      a += cnk(j, x + 1);
      list[x++] = arr[j];
    }
  }
  return kFactorial[m] * a + orderRank(list, m, first);
}

// Writes the group's arrangement for value into arr; all other positions get placeholder.
template <typename T>
void decodeAscending(T* arr, int n, int first, int m, int value, T placeholder) {
  T list[12];
  orderUnrank(list, m, first, value % kFactorial[m]);
  int a = value / kFactorial[m];
  for (int j = 0; j < n; ++j) arr[j] = placeholder;
  int x = m - 1;
  for (int j = n - 1; j >= 0 && x >= 0; --j) {
    // Taking the highest position whose coefficient still fits undoes the sum. For a = 1 and m =
    // 3, position 3 is taken (C(3,3) = 1), then 1 and 0, whose coefficients are 0.
    if (a - cnk(j, x + 1) >= 0) {
      arr[j] = list[x];
      a -= cnk(j, x + 1);
      --x;
    }
  }
}

// Replaces every placeholder, from position 0 up, by the cubies outside the group in order.
template <typename T>
void fillRemaining(T* arr, int n, int first, int m, T placeholder) {
  // The placeholder is itself a cubie outside the group, so its value is also handed out once.
  // That does no harm, because each position is visited a single time.
  int next = 0;
  for (int j = 0; j < n; ++j) {
    if (arr[j] != placeholder) continue;
    while (next >= first && next < first + m) ++next;
    arr[j] = static_cast<T>(next++);
    while (next >= first && next < first + m) ++next;
  }
}

}  // namespace

CubieCube* get_cubiecube() {
  auto* result = static_cast<CubieCube*>(calloc(1, sizeof(CubieCube)));
  fill(*result, cp, co, ep, eo);
  return result;
}

CubieCube* get_moveCube() {
  // Filled once: the values never change, and threads that build tables side by side read
  // them while others ask for them.
  static std::once_flag filled;
  // A caller arriving during the filling waits here, so no thread sees a half-written table.
  std::call_once(filled, [] {
    fill(moveCube[U], cpU, coU, epU, eoU);
    fill(moveCube[R], cpR, coR, epR, eoR);
    fill(moveCube[F], cpF, coF, epF, eoF);
    fill(moveCube[D], cpD, coD, epD, eoD);
    fill(moveCube[L], cpL, coL, epL, eoL);
    fill(moveCube[B], cpB, coB, epB, eoB);
  });
  return &moveCube[0];
}

void cornerMultiply(CubieCube* a, const CubieCube* b) {
  // The result is built aside because a is read at position k, which may already have been
  // replaced, and because b may be a itself.
  Corner cPerm[8];
  int8_t cOri[8];
  for (int i = 0; i < 8; ++i) {
    const int k = static_cast<int>(b->cp[i]);
    // b says which position feeds i, and a says which cubie is there. For R times R, URF is fed
    // from DFR, where R has put the DRB cubie with twist 1; adding b's twist 2 gives 3, reduced to
    // 0.
    cPerm[i] = a->cp[k];
    const int oriA = a->co[k];
    const int oriB = b->co[i];
    int ori;
    if (oriA < 3 && oriB < 3) {  // regular * regular = regular
      ori = oriA + oriB;
      if (ori >= 3) ori -= 3;
    } else if (oriA < 3) {  // regular * mirrored = mirrored
      ori = oriA + oriB;
      // The sum lies in 3..7, and taking 3 from 6 or 7 keeps it in the mirrored range 3..5.
      if (ori >= 6) ori -= 3;
    } else if (oriB < 3) {  // mirrored * regular = mirrored
      ori = oriA - oriB;
      // The difference lies in 1..5; 1 and 2 are lifted to 4 and 5 to stay mirrored.
      if (ori < 3) ori += 3;
    } else {  // mirrored * mirrored = regular
      ori = oriA - oriB;
      if (ori < 0) ori += 3;
    }
    cOri[i] = static_cast<int8_t>(ori);
  }
  memcpy(a->cp, cPerm, sizeof cPerm);
  memcpy(a->co, cOri, sizeof cOri);
}

void edgeMultiply(CubieCube* a, const CubieCube* b) {
  Edge ePerm[12];
  int8_t eOri[12];
  for (int i = 0; i < 12; ++i) {
    const int k = static_cast<int>(b->ep[i]);
    ePerm[i] = a->ep[k];
    eOri[i] = static_cast<int8_t>((b->eo[i] + a->eo[k]) % 2);
  }
  memcpy(a->ep, ePerm, sizeof ePerm);
  memcpy(a->eo, eOri, sizeof eOri);
}

void multiply(CubieCube* a, const CubieCube* b) {
  // The corner step leaves the edge arrays alone, so squaring a cube with a == b still reads
  // unchanged edges afterwards.
  cornerMultiply(a, b);
  edgeMultiply(a, b);
}

void invCubieCube(const CubieCube* s, CubieCube* d) {
  for (int i = 0; i < 12; ++i) d->ep[s->ep[i]] = static_cast<Edge>(i);
  // Needs the inverse permutation from the loop above. A flip is its own inverse, so it is only
  // moved to its new place.
  for (int i = 0; i < 12; ++i) d->eo[i] = s->eo[d->ep[i]];
  for (int i = 0; i < 8; ++i) d->cp[s->cp[i]] = static_cast<Corner>(i);
  for (int i = 0; i < 8; ++i) {
    const int8_t ori = s->co[d->cp[i]];
    if (ori >= 3) {
      // A mirrored orientation is its own inverse: cornerMultiply subtracts two equal ones and
      // gets 0.
      d->co[i] = ori;
    } else {
      int inv = -ori;
      if (inv < 0) inv += 3;
      d->co[i] = static_cast<int8_t>(inv);
    }
  }
}

int cornerParity(const CubieCube* cube) {
  // Counts pairs standing in the wrong order. A quarter turn such as U puts UBR before URF, UFL
  // and ULB: three pairs, so odd.
  int s = 0;
  for (int i = 7; i >= 1; --i)
    for (int j = i - 1; j >= 0; --j)
      if (cube->cp[j] > cube->cp[i]) ++s;
  return s % 2;
}

int edgeParity(const CubieCube* cube) {
  int s = 0;
  for (int i = 11; i >= 1; --i)
    for (int j = i - 1; j >= 0; --j)
      if (cube->ep[j] > cube->ep[i]) ++s;
  return s % 2;
}

int verify(const CubieCube* cube) {
  int edgeCount[12] = {};
  // The cubie values serve as indexes and must lie in range before the call. The first failing
  // test decides the code returned.
  for (int i = 0; i < 12; ++i) ++edgeCount[cube->ep[i]];
  for (int c : edgeCount)
    if (c != 1) return -2;
  int sum = 0;
  for (int i = 0; i < 12; ++i) sum += cube->eo[i];
  if (sum % 2 != 0) return -3;
  int cornerCount[8] = {};
  for (int i = 0; i < 8; ++i) ++cornerCount[cube->cp[i]];
  for (int c : cornerCount)
    if (c != 1) return -4;
  sum = 0;
  for (int i = 0; i < 8; ++i) sum += cube->co[i];
  if (sum % 3 != 0) return -5;
  // A quarter turn cycles four corners and four edges, so both parities change together and must
  // agree on a reachable cube.
  if (edgeParity(cube) != cornerParity(cube)) return -6;
  return 0;
}

int Cnk(int n, int k) {
  if (n < k) return 0;
  if (k > n / 2) k = n - k;
  int s = 1;
  for (int i = n, j = 1; i != n - k; --i, ++j) {
    s *= i;
    // The division is exact, since s is C(n, j) after each step: for C(4,2), 4 / 1 = 4, then 4 * 3
    // / 2 = 6.
    s /= j;
  }
  return s;
}

void rotateLeft_corner(Corner* arr, int l, int r) {
  rotateLeft(arr, l, r);
}
void rotateRight_corner(Corner* arr, int l, int r) {
  rotateRight(arr, l, r);
}
void rotateLeft_edge(Edge* arr, int l, int r) {
  rotateLeft(arr, l, r);
}
void rotateRight_edge(Edge* arr, int l, int r) {
  rotateRight(arr, l, r);
}

int16_t getTwist(const CubieCube* cube) {
  int ret = 0;
  // The last corner is left out because its twist follows from the other seven. With orientations
  // in 0..2 the result lies in 0..2186.
  for (int i = 0; i < 7; ++i) ret = 3 * ret + cube->co[i];
  return static_cast<int16_t>(ret);
}

void setTwist(CubieCube* cube, int16_t twist) {
  int value = twist;
  int parity = 0;
  for (int i = 6; i >= 0; --i) {
    cube->co[i] = static_cast<int8_t>(value % 3);
    parity += cube->co[i];
    value /= 3;
  }
  // Completes the total to a multiple of 3: a sum of 4 over the first seven gives 2 here.
  cube->co[DRB] = static_cast<int8_t>((3 - parity % 3) % 3);
}

int16_t getFlip(const CubieCube* cube) {
  int ret = 0;
  for (int i = 0; i < 11; ++i) ret = 2 * ret + cube->eo[i];
  return static_cast<int16_t>(ret);
}

void setFlip(CubieCube* cube, int16_t flip) {
  int value = flip;
  int parity = 0;
  for (int i = 10; i >= 0; --i) {
    cube->eo[i] = static_cast<int8_t>(value % 2);
    parity += cube->eo[i];
    value /= 2;
  }
  // The last edge takes whatever flip makes the total even.
  cube->eo[BR] = static_cast<int8_t>((2 - parity % 2) % 2);
}

int16_t getFRtoBR(const CubieCube* cube) {
  // Mirrored scan: positions from BR down to UR, so that the slice coordinate (value / 24) is
  // 0 exactly when the four slice edges are home.
  Edge list[4];
  int a = 0;
  int x = 0;
  for (int j = 11; j >= 0; --j) {
    if (cube->ep[j] >= FR) {
      a += cnk(11 - j, x + 1);
      // Filled from the back, so the list runs in ascending position order although the scan
      // descends, and a solved slice gets order rank 0.
      list[3 - x] = cube->ep[j];
      ++x;
    }
  }
  return static_cast<int16_t>(24 * a + orderRank(list, 4, FR));
}

void setFRtoBR(CubieCube* cube, int16_t idx) {
  Edge list[4];
  orderUnrank(list, 4, FR, idx % 24);
  int a = idx / 24;
  for (int j = 0; j < 12; ++j) cube->ep[j] = DB;
  int x = 3;
  for (int j = 0; j <= 11 && x >= 0; ++j) {
    // Position 0 has the largest coefficient in the mirrored numbering, so this greedy choice
    // walks upwards.
    if (a - cnk(11 - j, x + 1) >= 0) {
      cube->ep[j] = list[3 - x];
      a -= cnk(11 - j, x + 1);
      --x;
    }
  }
  fillRemaining(cube->ep, 12, FR, 4, DB);
}

int16_t getURFtoDLF(const CubieCube* cube) {
  return static_cast<int16_t>(encodeAscending(cube->cp, 8, URF, 6));
}

void setURFtoDLF(CubieCube* cube, int16_t idx) {
  decodeAscending(cube->cp, 8, URF, 6, idx, DRB);
  // The two corners outside the group go in ascending order, so the permutation is complete but
  // its parity need not match the edges.
  fillRemaining(cube->cp, 8, URF, 6, DRB);
}

int32_t getURtoDF(const CubieCube* cube) {
  // Reaches 924 * 720 - 1 = 665279, too large for 16 bits. Values below 28 * 720 = 20160 are those
  // with all six edges in positions 0..7.
  return encodeAscending(cube->ep, 12, UR, 6);
}

void setURtoDF(CubieCube* cube, int32_t idx) {
  decodeAscending(cube->ep, 12, UR, 6, idx, BR);
  fillRemaining(cube->ep, 12, UR, 6, BR);
}

int16_t getURtoUL(const CubieCube* cube) {
  return static_cast<int16_t>(encodeAscending(cube->ep, 12, UR, 3));
}

void setURtoUL(CubieCube* cube, int16_t idx) {
  // The other nine positions keep BR, so this is no permutation; getURtoDF_standalone uses BR as
  // its mark for a free position.
  decodeAscending(cube->ep, 12, UR, 3, idx, BR);
}

int16_t getUBtoDF(const CubieCube* cube) {
  return static_cast<int16_t>(encodeAscending(cube->ep, 12, UB, 3));
}

void setUBtoDF(CubieCube* cube, int16_t idx) {
  decodeAscending(cube->ep, 12, UB, 3, idx, BR);
}

int32_t getURFtoDLB(const CubieCube* cube) {
  Corner list[8];
  // orderRank rotates its list in place, so it works on a copy and the cube stays unchanged.
  memcpy(list, cube->cp, sizeof list);
  return orderRank(list, 8, URF);
}

void setURFtoDLB(CubieCube* cube, int32_t idx) {
  orderUnrank(cube->cp, 8, URF, idx);
}

int32_t getURtoBR(const CubieCube* cube) {
  Edge list[12];
  memcpy(list, cube->ep, sizeof list);
  return orderRank(list, 12, UR);
}

void setURtoBR(CubieCube* cube, int32_t idx) {
  orderUnrank(cube->ep, 12, UR, idx);
}

int32_t getURtoDF_standalone(int16_t urToUl, int16_t ubToDf) {
  CubieCube first{};
  CubieCube second{};
  setURtoUL(&first, urToUl);
  setUBtoDF(&second, ubToDf);
  // Input values below 336 = 56 * 6 keep each group within positions 0..7, so later positions need
  // no look. Values 0 and 0 both claim position 0 and give -1; 0 and 114 (positions 3, 4, 5) merge
  // into 0.
  for (int i = 0; i <= 7; ++i) {
    if (first.ep[i] != BR) {
      if (second.ep[i] != BR) return -1;
      second.ep[i] = first.ep[i];
    }
  }
  return getURtoDF(&second);
}
