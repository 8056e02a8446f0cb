# Run by ctest as it reads the tests: its own PATH, which every test inherits, without the sbin
# folders.
string(REPLACE ":" ";" plasma_path "$ENV{PATH}")
list(FILTER plasma_path EXCLUDE REGEX "/sbin/?$")
string(JOIN ":" plasma_path ${plasma_path})
set(ENV{PATH} "${plasma_path}")
