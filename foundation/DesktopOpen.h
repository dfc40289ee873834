#pragma once
// Handing an address to the desktop: a web page to the browser, a file or a mail address to the
// desktop's opener (xdg-open and its kin). Where the desktop has no program for it, Qt would only
// write an English line on the console ("Unable to detect a launcher ...") and fail; the desktop
// is then not asked at all, and the caller's own message tells the user.
class QUrl;

// The desktop has a program that opens the address (or a portal that finds one).
bool DesktopCanOpen(const QUrl& url);

// Opens the address with the desktop's program for it; false when there is none or it failed.
bool OpenInDesktop(const QUrl& url);
