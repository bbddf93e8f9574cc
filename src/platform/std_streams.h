// The process's standard streams, made when first used.
//
// A program whose code includes <iostream> sets up std::cin, std::cout and
// std::cerr, and with them the C++ locale, at every start, whatever the run
// needs; the metadata answer never needs them. These are streams of the same
// kind (over C's stdin, stdout and stderr without a buffer of their own,
// input and errors tied to the output, errors written at once), made on the
// first call only. The program uses these in place of the std:: ones.
#pragma once

#include <istream>
#include <ostream>

namespace corvel::platform {

std::istream& StdIn();
std::ostream& StdOut();
std::ostream& StdErr();

}  // namespace corvel::platform
