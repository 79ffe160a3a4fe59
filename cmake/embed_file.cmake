# Writes a C++ source that holds a file's bytes as an array, for data built into a program.
#
#   cmake -DINPUT=FILE -DOUTPUT=SOURCE -DSYMBOL=NAME -P cmake/embed_file.cmake
#
# SOURCE defines `extern const unsigned char NAME[]` and `extern const unsigned long NAME_size`.
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR bytes "${digits} / 2")
# Sixteen bytes a line.
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," body "${hex}")
string(REGEX REPLACE "((0x..,){16})" "\\1\n" body "${body}")
file(WRITE "${OUTPUT}"
  "// Generated from ${INPUT} by cmake/embed_file.cmake; do not edit.\n"
  "extern const unsigned char ${SYMBOL}[];\n"
  "extern const unsigned long ${SYMBOL}_size;\n"
  "alignas(8) const unsigned char ${SYMBOL}[] = {\n${body}\n};\n"
  "const unsigned long ${SYMBOL}_size = ${bytes};\n")
