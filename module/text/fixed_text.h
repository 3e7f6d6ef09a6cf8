/* fixed_text.h: routines for the blank-padded fixed-width texts every name is
 * kept in (labels 32 bytes, catalog entry names 84, colour names 8, command
 * names 40).
 *
 * Conventions for every routine here:
 *   - A text is a byte pointer and a signed 32-bit length, with no NUL at the
 *     end. A null pointer or a length <= 0 is an empty text.
 *   - The blank is 0x20. Two texts are the same when they are equal once
 *     trailing blanks are ignored.
 *   - Bytes compare as unsigned values.
 *   - Case follows the host's national-language settings: its case service
 *     when it has one, else its 256-byte upper-case table.
 *   - Nothing here allocates memory.
 *   - Only pfd_upcase and pfd_text_equal_nocase call the host (through
 *     pfd_host); the others are plain byte work and run without one.
 */
#ifndef TRELVEX_FIXED_TEXT_H
#define TRELVEX_FIXED_TEXT_H

#include <stdint.h>

/* Upper-case `length` bytes of `text` in place. */
void pfd_upcase(char *text, int32_t length);

/* The length of the text without its trailing blanks (0 for an empty text). */
int32_t pfd_text_length(const char *text, int32_t length);

/* 1 when every byte of the text equals `value` (also for an empty text),
 * else 0. pfd_text_all(' ', name, n) tests for an empty name. */
int32_t pfd_text_all(char value, const char *text, int32_t length);

/* 1 when both texts have the same length and are equal without regard to
 * case, else 0. Trailing blanks count: callers that must ignore them compare
 * pfd_text_length of each first and then compare over that length. */
int32_t pfd_text_equal_nocase(const char *a, int32_t a_length, const char *b, int32_t b_length);

/* 0 when the texts are equal with trailing blanks ignored; otherwise
 * +-(1-based position of the first difference), negative when a sorts before
 * b. Where one text is longer, its extra bytes are compared with blanks. */
int32_t pfd_text_compare(const char *a, int32_t a_length, const char *b, int32_t b_length);

/* The 0-based position of the first occurrence of the pattern in the text, or
 * -1. A negative pattern length means the pattern ends at its first NUL byte.
 * An empty pattern (length 0, a null pointer, or a NUL first when the length
 * is negative) gives 0, even in an empty text; otherwise an empty text gives
 * -1. */
int32_t pfd_text_find(const char *text, int32_t length, const char *pattern, int32_t pattern_length);

/* One piece of a join. */
typedef struct pfd_text_piece {
    const char *text;
    int32_t length;  /* <= 0 (or a null text): an empty piece */
} pfd_text_piece;

/* Join `piece_count` texts into `buffer`, putting the byte `separator`
 * between two pieces (none when it is negative). `capacity` >= 0 is the
 * buffer's size and the unused rest is filled with blanks; a negative
 * capacity means ~capacity bytes of room followed by a NUL written after the
 * last byte joined (the buffer must hold ~capacity + 1 bytes). Each piece and
 * separator is cut to the room left. Returns the bytes joined (separators
 * included, padding and NUL excluded); 0 for a null buffer.
 *
 * The pieces follow as (const char *text, int32_t length) pairs. Lengths are
 * read as int32_t: cast a size_t length before passing it. */
int32_t pfd_text_join(char *buffer, int32_t capacity, int32_t separator, int32_t piece_count, ...);

/* pfd_text_join with the pieces in an array. */
int32_t pfd_text_join_pieces(char *buffer, int32_t capacity, int32_t separator,
                             const pfd_text_piece *pieces, int32_t piece_count);

/* Move the text that a blank-padded field holds within the field:
 * 'L'/'l' to the left edge, 'R'/'r' to the right edge, 'C'/'c' centred (an
 * odd spare blank goes to the right); any other letter leaves it where it is.
 * The rest of the field becomes blanks. *text_length receives the text's
 * length without surrounding blanks and *text_start its (new) 0-based start;
 * both are 0 for an all-blank or empty field. Either output may be null. */
void pfd_text_justify(char *field, int32_t field_length, char justification,
                      int32_t *text_length, int32_t *text_start);

/* Room pfd_int_text needs for any value: "-2147483648". */
enum { PFD_INT_TEXT_MAX = 11 };

/* Write the decimal form of `value` ("-" first when negative; no padding, no
 * NUL) into `buffer`, which must hold PFD_INT_TEXT_MAX bytes. Returns the
 * number of characters written; 0 for a null buffer. */
int32_t pfd_int_text(int32_t value, char *buffer);

/* Replace every byte `old_byte` of the text by `new_byte`, in place. */
void pfd_text_replace_byte(char *text, int32_t length, char old_byte, char new_byte);

#endif
