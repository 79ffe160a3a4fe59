# Draws the window's icon: a cube seen from a corner, its three visible faces showing nine
# stickers each in the palette's white, green and red, as an SVG file.
#
#   cmake -DOUTPUT=quorvel.svg -P draw_icon.cmake
#
# Coordinates are in hundredths of a pixel of a 256 x 256 icon (CMake's arithmetic is integer).
if(NOT OUTPUT)
  message(FATAL_ERROR "usage: cmake -DOUTPUT=FILE.svg -P draw_icon.cmake")
endif()

# The corner nearest the viewer, and the three cube edges leaving it (x, y), each 108 px long.
set(near_x 12800)
set(near_y 13400)
set(edge_left_x -9400)
set(edge_left_y -5400)
set(edge_right_x 9400)
set(edge_right_y -5400)
set(edge_down_x 0)
set(edge_down_y 10800)

# One face: the parallelogram spanned by two edges from the near corner, split into 3 x 3
# stickers with a dark gap between them. Appends SVG polygons to the variable named by OUT.
function(draw_face first second colour out)
  set(svg "")
  set(sx "${edge_${first}_x}")
  set(sy "${edge_${first}_y}")
  set(tx "${edge_${second}_x}")
  set(ty "${edge_${second}_y}")
  foreach(i RANGE 2)
    foreach(j RANGE 2)
      # Sticker corners at fractions (i + 0.08 .. i + 0.92) / 3 along each edge, in 1/300 steps.
      set(points "")
      foreach(corner "8;8" "92;8" "92;92" "8;92")
        list(GET corner 0 a)
        list(GET corner 1 b)
        math(EXPR x "${near_x} + (${sx} * (${i} * 100 + ${a}) + ${tx} * (${j} * 100 + ${b})) / 300")
        math(EXPR y "${near_y} + (${sy} * (${i} * 100 + ${a}) + ${ty} * (${j} * 100 + ${b})) / 300")
        string(APPEND points "${x},${y} ")
      endforeach()
      string(STRIP "${points}" points)
      string(APPEND svg "  <polygon points=\"${points}\" fill=\"${colour}\"/>\n")
    endforeach()
  endforeach()
  set(${out} "${${out}}${svg}" PARENT_SCOPE)
endfunction()

# The cube's outline: the hexagon around the three faces, in the window's dark grey.
math(EXPR top_x "${near_x} + ${edge_left_x} + ${edge_right_x}")
math(EXPR top_y "${near_y} + ${edge_left_y} + ${edge_right_y}")
set(hexagon "")
foreach(p "left" "left;down" "down" "right;down" "right" "left;right")
  set(x ${near_x})
  set(y ${near_y})
  foreach(e IN LISTS p)
    math(EXPR x "${x} + ${edge_${e}_x}")
    math(EXPR y "${y} + ${edge_${e}_y}")
  endforeach()
  string(APPEND hexagon "${x},${y} ")
endforeach()
string(STRIP "${hexagon}" hexagon)

set(body "")
draw_face(left right "#ffffff" body)   # up face: white
draw_face(left down "#00e430" body)    # front face: green
draw_face(right down "#e62937" body)   # right face: red

file(WRITE "${OUTPUT}" "<?xml version=\"1.0\" encoding=\"UTF-8\"?>
<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 25600 25600\">
  <title>Quorvel's Cube Solver</title>
  <polygon points=\"${hexagon}\" fill=\"#202020\" stroke=\"#202020\" stroke-width=\"600\" stroke-linejoin=\"round\"/>
${body}</svg>
")
