// The words of a message box without the box: its buttons and icon, and one message as the user
// is to see it. The logic layers hand such messages back to their callers (store/Outcome.h); only
// a screen shows them (MessageBox.h) and a headless command prints them.
#pragma once

#include <string>

// Buttons (low nibble) and icons, combined with |.
enum MessageBoxStyle : unsigned {
    MB_OK = 0x00,
    MB_OKCANCEL = 0x01,
    MB_ABORTRETRYIGNORE = 0x02,
    MB_YESNOCANCEL = 0x03,
    MB_YESNO = 0x04,
    MB_RETRYCANCEL = 0x05,
    MB_ICONERROR = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONWARNING = 0x30,
    MB_ICONINFORMATION = 0x40,
};

// The button the user chose.
enum MessageBoxAnswer : int {
    IDOK = 1,
    IDCANCEL = 2,
    IDABORT = 3,
    IDRETRY = 4,
    IDIGNORE = 5,
    IDYES = 6,
    IDNO = 7,
};

struct ShownMessage {
    std::string text;     // UTF-8
    std::string caption;  // UTF-8; empty shows the application name
    unsigned style = MB_OK;
};
