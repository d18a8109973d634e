#pragma once
// The one way the terminal platform includes curses: wide-character functions on, and the
// function-like macros (erase, clear, move, timeout...) off so that they cannot collide
// with C++ names.
#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#ifndef NCURSES_NOMACROS
#define NCURSES_NOMACROS 1
#endif
#include <curses.h>
