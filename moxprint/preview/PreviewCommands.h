// The preview's command numbers (tool bar buttons, keys, MoxSendKey) and the status bar's
// segment numbers.
#pragma once

enum MoxPreviewCommand : int {
    CmdScale11 = 100,
    CmdClose = 101,
    CmdFullPage = 102,
    CmdHelp = 103,
    CmdInformation = 104,
    CmdFirstPage = 105,
    CmdLastPage = 106,
    CmdNextPage = 107,
    CmdPreviousPage = 108,
    CmdPrint = 109,
    CmdZoomIn = 110,
    CmdZoomOut = 111,
    CmdGrid = 112,
    CmdPageNumber = 114,
    CmdMail = 117,
};
