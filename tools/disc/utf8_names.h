// libarchive turns the names of a disc (UTF-16 in its Joliet tree) into the
// character set of the locale; while one of these lives, this thread's
// locale is UTF-8, whatever the process's, so names arrive as UTF-8.
#ifndef TOOLS_DISC_UTF8_NAMES_H_
#define TOOLS_DISC_UTF8_NAMES_H_

#include <clocale>
#include <locale.h>

class Utf8Names {
 public:
  Utf8Names()
      : utf8_(newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0))),
        previous_(utf8_ ? uselocale(utf8_) : static_cast<locale_t>(0)) {}
  ~Utf8Names() {
    if (!utf8_) return;
    uselocale(previous_);
    freelocale(utf8_);
  }
  Utf8Names(const Utf8Names&) = delete;
  Utf8Names& operator=(const Utf8Names&) = delete;
  // False when the system has no UTF-8 locale.
  bool Ok() const { return utf8_ != static_cast<locale_t>(0); }

 private:
  locale_t utf8_;
  locale_t previous_;
};

#endif  // TOOLS_DISC_UTF8_NAMES_H_
