// NIMBARIS on the terminal: the keyboard is standard input, the screen
// standard output.
#include <iostream>

#include "program/nimbaris.h"

int main()
{
    // The console does its own buffering and flushes before every read.
    std::ios::sync_with_stdio(false);
    return nimbaris::run_nimbaris(std::cin, std::cout);
}
