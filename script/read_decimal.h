// Decimal numbers inside setup-script values.
#ifndef SCRIPT_READ_DECIMAL_H_
#define SCRIPT_READ_DECIMAL_H_

// Reads a decimal integer the way the C library's atoi does: leading white
// space, an optional sign, digits up to the first non-digit; no digits read
// as 0. Unlike atoi it never overflows: values beyond the int range stick at
// INT_MAX or INT_MIN.
int ReadDecimal(const char* text);

#endif  // SCRIPT_READ_DECIMAL_H_
