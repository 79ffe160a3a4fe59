#include <fcntl.h>
#include <gtest/gtest.h>
#include <quorvel/system.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace {

// What descriptor fd is in a child: 0 closed, 1 /dev/null read-only, 2 /dev/null write-only,
// 3 something else.
int kind_of(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  if (flags == -1) return 0;
  struct stat got, null;
  if (fstat(fd, &got) != 0 || stat("/dev/null", &null) != 0) return 3;
  if (got.st_rdev != null.st_rdev || !S_ISCHR(got.st_mode)) return 3;
  if ((flags & O_ACCMODE) == O_RDONLY) return 1;
  if ((flags & O_ACCMODE) == O_WRONLY) return 2;
  return 3;
}

// In a child: closes the descriptors asked for, runs open_standard_descriptors and returns 0
// when each closed one came back on /dev/null the way it is not used, the open ones are as
// they were and the next file opened gets none of 0, 1, 2; else the number of the failed check.
int check_in_child(bool close0, bool close1, bool close2) {
  if (close0) close(0);
  if (close1) close(1);
  if (close2) close(2);
  const int before[3] = {kind_of(0), kind_of(1), kind_of(2)};
  if (!open_standard_descriptors()) return 10;
  if (kind_of(0) != (close0 ? 2 : before[0])) return 11;
  if (kind_of(1) != (close1 ? 1 : before[1])) return 12;
  if (kind_of(2) != (close2 ? 1 : before[2])) return 13;
  return open("/dev/null", O_RDONLY) > 2 ? 0 : 14;
}

// Closed descriptors come back on /dev/null, opened the way they are not used (so that a
// program's writes to a closed standard output fail); open ones are left alone.
TEST(StandardDescriptors, ClosedOnesAreOpenedOnDevNull) {
  const struct {
    const char* name;
    bool close0, close1, close2;
  } cases[] = {
      {"all closed", true, true, true},
      {"output only", false, true, false},
      {"input and error", true, false, true},
      {"none closed", false, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EXIT(_exit(check_in_child(c.close0, c.close1, c.close2)), ::testing::ExitedWithCode(0),
                "")
        << c.name;
  }
}

}  // namespace
