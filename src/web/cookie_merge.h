#pragma once
// Merging the cookies a response set into a cookie text ("name=value; name=value").
#include "base/text.h"

// The cookie text takes the merge: the new entries in their order, then the old entries whose names the
// response did not set (the first of several with one name), without entries set to "deleted". The
// new-cookies text loses its spaces. Returns a copy of the merged text.
Text MergeCookies(Text& cookies, Text& newCookies);

// The entry's text before its first "=" (all of it without one), trimmed.
Text CookieName(const Text& entry);

// 1 when some entry of the list has that name, else 0.
int CookieListHas(const TextList& entries, const Text& name);
