/* defaults_keys.h: the codes that keys of the object and defaults interfaces
 * travel as: arrow heads as numbers, side codes and justifications as
 * letters. */
#ifndef TRELVEX_DEFAULTS_KEYS_H
#define TRELVEX_DEFAULTS_KEYS_H

#include <stdint.h>

/* ARROW_HEAD: 1 'H', 2 'T', 3 'B', 0 none. */
inline int32_t pfd_head_code(char style)
{
    switch (style) {
    case 'H': return 1;
    case 'T': return 2;
    case 'B': return 3;
    default: return 0;
    }
}

/* The head style of an ARROW_HEAD code 0..3 (0: blank, no head). */
inline char pfd_head_style(int32_t code)
{
    static const char styles[4] = {' ', 'H', 'T', 'B'};
    return code >= 0 && code <= 3 ? styles[code] : ' ';
}

/* RULE letters of the side codes: 1 'R', 2 'L', 3 'T', 4 'B', others '?'. */
inline char pfd_side_letter(int32_t code)
{
    switch (code) {
    case 1: return 'R';
    case 2: return 'L';
    case 3: return 'T';
    case 4: return 'B';
    default: return '?';
    }
}

/* The side code of a RULE letter; letters that name no side keep `current`. */
inline int32_t pfd_side_code(char letter, int32_t current)
{
    switch (letter) {
    case '?': return 0;
    case 'R': case 'r': return 1;
    case 'L': case 'l': return 2;
    case 'T': case 't': return 3;
    case 'B': case 'b': return 4;
    default: return current;
    }
}

/* JUSTIFY letters: 'L', 'R', or 'C'/'M' (kept as 'M'); any other letter
 * keeps `current`. */
inline char pfd_justification(char letter, char current)
{
    switch (letter) {
    case 'L': case 'l': return 'L';
    case 'R': case 'r': return 'R';
    case 'C': case 'c': case 'M': case 'm': return 'M';
    default: return current;
    }
}

/* The horizontal justification as reported: 'L', 'R', or 'C' for centred. */
inline char pfd_reported_justification(char h) { return h == 'L' || h == 'R' ? h : 'C'; }

#endif
