/*
 * Gives the queue, the window procedures and the controls one shared vocabulary of numbers and
 * records. A message travels as two plain integers, wParam and lParam, which the MAKE helpers pack
 * and the typed views unpack again. A view holds no data beyond a reference to its TMessage, so
 * several views can look at one message, and an answer written through one of them is seen through
 * the others. Nothing checks that a view suits the message number, so a handler must choose the
 * view by Msg first. Flags, codes and message numbers keep their Windows values; several tables
 * reuse the same values, so a number means something only together with the field it was read
 * from.
 */
#pragma once
// The window messages, their numbers and their record layouts, as the component libraries read
// them: MSG (one queued message), TMessage (a message being handled) and the typed views of
// TMessage with the classic wParam/lParam layouts.
#include "platform/winapi/types.h"

#include <QEvent>
#include <memory>

using UINT_PTR = uintptr_t;

// A window handle: an opaque id into the handle table (handles.h), never a pointer to anything.
struct HWND__;
using HWND = HWND__*;

// Packing and unpacking of the 16-bit halves.
constexpr WORD LOWORD(uintptr_t v)
{
    return WORD(v & 0xFFFF);
}
// The mask after the shift drops whatever lies above bit 31 when uintptr_t is 64 bits wide, so a
// sign-extended lParam unpacks the same as a zero-extended one. HIWORD(0x00050003) is 5 and LOWORD
// of it is 3.
constexpr WORD HIWORD(uintptr_t v)
{
    return WORD((v >> 16) & 0xFFFF);
}
constexpr DWORD MAKELONG(int lo, int hi)
{
    // Each half is cut to 16 bits first, so a negative low half cannot spill ones into the high
    // half: MAKELONG(-1, 2) is 0x0002FFFF. The cast to DWORD before the shift keeps a high half of
    // 0x8000 or more from being shifted into the sign bit of an int.
    return DWORD(WORD(lo)) | (DWORD(WORD(hi)) << 16);
}
constexpr LPARAM MAKELPARAM(int lo, int hi)
{
    // The detour through int32_t sign-extends the 32-bit pair when LPARAM is wider: MAKELPARAM(0,
    // -1) is -65536, not 4294901760. Compare packed lParams only when both were made this way.
    return LPARAM(int32_t(MAKELONG(lo, hi)));
}
constexpr WPARAM MAKEWPARAM(int lo, int hi)
{
    // Unlike MAKELPARAM this is not sign-extended. MAKEWPARAM(0, -120) is 0xFF880000, and the sign
    // comes back when the half is read through int16_t.
    return WPARAM(MAKELONG(lo, hi));
}
// Signed coordinates of a point packed into an lParam.
constexpr int GET_X_LPARAM(LPARAM lp)
{
    return int16_t(LOWORD(uintptr_t(lp)));
}
// The int16_t cast restores the sign that HIWORD drops: a half of 0xFFF6 reads as -10, not 65526.
// Points above or left of the origin are normal, for example while the mouse is captured and
// leaves the window.
constexpr int GET_Y_LPARAM(LPARAM lp)
{
    return int16_t(HIWORD(uintptr_t(lp)));
}
// The high half is signed because the wheel turns both ways: 0x0078 gives 120 and 0xFF88 gives
// -120.
constexpr int GET_WHEEL_DELTA_WPARAM(WPARAM wp)
{
    return int16_t(HIWORD(wp));
}
// Each coordinate must fit in -32768..32767, since only 16 bits of it survive. An x of 40000 comes
// back from LParamToPoint as -25536, with no error.
constexpr LPARAM PointToLParam(TPoint p)
{
    return MAKELPARAM(p.x, p.y);
}
// Undoes PointToLParam: the point (-5, 10) packs to 0x000AFFFB and unpacks to (-5, 10) again.
constexpr TPoint LParamToPoint(LPARAM lp)
{
    return TPoint(GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
}

// Window messages.
constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_ENABLE = 0x000A;
constexpr UINT WM_SETREDRAW = 0x000B;
constexpr UINT WM_SETTEXT = 0x000C;
constexpr UINT WM_GETTEXT = 0x000D;
constexpr UINT WM_GETTEXTLENGTH = 0x000E;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUERYENDSESSION = 0x0011;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_SYSCOLORCHANGE = 0x0015;
constexpr UINT WM_SHOWWINDOW = 0x0018;
constexpr UINT WM_SETTINGCHANGE = 0x001A;
constexpr UINT WM_ACTIVATEAPP = 0x001C;
constexpr UINT WM_FONTCHANGE = 0x001D;
constexpr UINT WM_CANCELMODE = 0x001F;
constexpr UINT WM_SETCURSOR = 0x0020;
constexpr UINT WM_MOUSEACTIVATE = 0x0021;
constexpr UINT WM_CHILDACTIVATE = 0x0022;
constexpr UINT WM_GETMINMAXINFO = 0x0024;
constexpr UINT WM_DRAWITEM = 0x002B;
constexpr UINT WM_MEASUREITEM = 0x002C;
constexpr UINT WM_SETFONT = 0x0030;
constexpr UINT WM_GETFONT = 0x0031;
constexpr UINT WM_WINDOWPOSCHANGING = 0x0046;
constexpr UINT WM_WINDOWPOSCHANGED = 0x0047;
constexpr UINT WM_NOTIFY = 0x004E;
constexpr UINT WM_CONTEXTMENU = 0x007B;
constexpr UINT WM_GETICON = 0x007F;
constexpr UINT WM_NCCREATE = 0x0081;
constexpr UINT WM_NCDESTROY = 0x0082;
constexpr UINT WM_NCCALCSIZE = 0x0083;
constexpr UINT WM_NCHITTEST = 0x0084;
constexpr UINT WM_NCPAINT = 0x0085;
constexpr UINT WM_NCACTIVATE = 0x0086;
constexpr UINT WM_GETDLGCODE = 0x0087;
constexpr UINT WM_NCMOUSEMOVE = 0x00A0;
constexpr UINT WM_NCLBUTTONDOWN = 0x00A1;
constexpr UINT WM_NCLBUTTONUP = 0x00A2;
constexpr UINT WM_NCLBUTTONDBLCLK = 0x00A3;
// Same number as WM_KEYDOWN. It is the lower bound of a range filter whose upper bound is
// WM_KEYLAST, so the two cannot both be labels of one switch.
constexpr UINT WM_KEYFIRST = 0x0100;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_DEADCHAR = 0x0103;
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_SYSCHAR = 0x0106;
constexpr UINT WM_SYSDEADCHAR = 0x0107;
// Upper bound for filters and range tests, one above WM_SYSDEADCHAR. The WM_IME_ composition
// messages start at 0x010D and so fall outside the keyboard range.
constexpr UINT WM_KEYLAST = 0x0108;
constexpr UINT WM_IME_STARTCOMPOSITION = 0x010D;
constexpr UINT WM_IME_ENDCOMPOSITION = 0x010E;
constexpr UINT WM_IME_COMPOSITION = 0x010F;
constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_HSCROLL = 0x0114;
constexpr UINT WM_VSCROLL = 0x0115;
constexpr UINT WM_INITMENU = 0x0116;
constexpr UINT WM_INITMENUPOPUP = 0x0117;
constexpr UINT WM_MENUSELECT = 0x011F;
constexpr UINT WM_MENUCHAR = 0x0120;
constexpr UINT WM_ENTERIDLE = 0x0121;
constexpr UINT WM_CTLCOLOREDIT = 0x0133;
constexpr UINT WM_CTLCOLORLISTBOX = 0x0134;
constexpr UINT WM_CTLCOLORBTN = 0x0135;
constexpr UINT WM_CTLCOLORSTATIC = 0x0138;
// Lower bound of the mouse range and the same number as WM_MOUSEMOVE. The non-client mouse
// messages (0x00A0 and up) and WM_MOUSEHOVER and WM_MOUSELEAVE (0x02A1 and up) are outside it, so
// a filter on this range does not return them.
constexpr UINT WM_MOUSEFIRST = 0x0200;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
constexpr UINT WM_MOUSEWHEEL = 0x020A;
// Equal to WM_MOUSEWHEEL, so a test against the mouse range takes in the wheel too, whose wParam
// is laid out differently from that of the button messages.
constexpr UINT WM_MOUSELAST = 0x020A;
constexpr UINT WM_PARENTNOTIFY = 0x0210;
constexpr UINT WM_ENTERMENULOOP = 0x0211;
constexpr UINT WM_EXITMENULOOP = 0x0212;
constexpr UINT WM_CAPTURECHANGED = 0x0215;
constexpr UINT WM_MDICREATE = 0x0220;
constexpr UINT WM_MDIDESTROY = 0x0221;
constexpr UINT WM_MDIACTIVATE = 0x0222;
constexpr UINT WM_MDIRESTORE = 0x0223;
constexpr UINT WM_MDINEXT = 0x0224;
constexpr UINT WM_MDIMAXIMIZE = 0x0225;
constexpr UINT WM_MDITILE = 0x0226;
constexpr UINT WM_MDICASCADE = 0x0227;
constexpr UINT WM_MDIGETACTIVE = 0x0229;
constexpr UINT WM_MDISETMENU = 0x0230;
// The MDI numbers are not one unbroken block: WM_ENTERSIZEMOVE and WM_EXITSIZEMOVE sit between
// WM_MDISETMENU and this one. A range test from WM_MDICREATE to here would catch them as well.
constexpr UINT WM_MDIREFRESHMENU = 0x0234;
constexpr UINT WM_ENTERSIZEMOVE = 0x0231;
constexpr UINT WM_EXITSIZEMOVE = 0x0232;
constexpr UINT WM_IME_SETCONTEXT = 0x0281;
constexpr UINT WM_IME_NOTIFY = 0x0282;
constexpr UINT WM_MOUSEHOVER = 0x02A1;
constexpr UINT WM_NCMOUSELEAVE = 0x02A2;
constexpr UINT WM_MOUSELEAVE = 0x02A3;
constexpr UINT WM_CUT = 0x0300;
constexpr UINT WM_COPY = 0x0301;
constexpr UINT WM_PASTE = 0x0302;
constexpr UINT WM_CLEAR = 0x0303;
constexpr UINT WM_UNDO = 0x0304;
constexpr UINT WM_PRINT = 0x0317;
constexpr UINT WM_PRINTCLIENT = 0x0318;
// By Windows convention the numbers from here up to WM_APP are private to a window class, so the
// same number can mean different things to two kinds of control.
constexpr UINT WM_USER = 0x0400;
// The CM_ and CN_ blocks lie above this base. An application message WM_APP + n meets CM_BASE at n
// = 0x3000, so keep n below that.
constexpr UINT WM_APP = 0x8000;

// Notifications of the component library to its controls (CM_*) and the messages a parent
// reflects back to the child that sent them (CN_*).
constexpr UINT CM_BASE = 0xB000;
constexpr UINT CM_ACTIVATE = CM_BASE + 0;
constexpr UINT CM_DEACTIVATE = CM_BASE + 1;
constexpr UINT CM_GOTFOCUS = CM_BASE + 2;
constexpr UINT CM_LOSTFOCUS = CM_BASE + 3;
constexpr UINT CM_CANCELMODE = CM_BASE + 4;
constexpr UINT CM_DIALOGKEY = CM_BASE + 5;
constexpr UINT CM_DIALOGCHAR = CM_BASE + 6;
constexpr UINT CM_FOCUSCHANGED = CM_BASE + 7;
constexpr UINT CM_PARENTFONTCHANGED = CM_BASE + 8;
constexpr UINT CM_PARENTCOLORCHANGED = CM_BASE + 9;
constexpr UINT CM_HITTEST = CM_BASE + 10;
constexpr UINT CM_VISIBLECHANGED = CM_BASE + 11;
constexpr UINT CM_ENABLEDCHANGED = CM_BASE + 12;
constexpr UINT CM_COLORCHANGED = CM_BASE + 13;
constexpr UINT CM_FONTCHANGED = CM_BASE + 14;
constexpr UINT CM_CURSORCHANGED = CM_BASE + 15;
constexpr UINT CM_CTL3DCHANGED = CM_BASE + 16;
constexpr UINT CM_PARENTCTL3DCHANGED = CM_BASE + 17;
constexpr UINT CM_TEXTCHANGED = CM_BASE + 18;
constexpr UINT CM_MOUSEENTER = CM_BASE + 19;
constexpr UINT CM_MOUSELEAVE = CM_BASE + 20;
constexpr UINT CM_MENUCHANGED = CM_BASE + 21;
constexpr UINT CM_APPKEYDOWN = CM_BASE + 22;
constexpr UINT CM_APPSYSCOMMAND = CM_BASE + 23;
constexpr UINT CM_BUTTONPRESSED = CM_BASE + 24;
constexpr UINT CM_SHOWINGCHANGED = CM_BASE + 25;
constexpr UINT CM_ENTER = CM_BASE + 26;
constexpr UINT CM_EXIT = CM_BASE + 27;
constexpr UINT CM_DESIGNHITTEST = CM_BASE + 28;
constexpr UINT CM_ICONCHANGED = CM_BASE + 29;
constexpr UINT CM_WANTSPECIALKEY = CM_BASE + 30;
constexpr UINT CM_INVOKEHELP = CM_BASE + 31;
constexpr UINT CM_WINDOWHOOK = CM_BASE + 32;
constexpr UINT CM_RELEASE = CM_BASE + 33;
constexpr UINT CM_SHOWHINTCHANGED = CM_BASE + 34;
constexpr UINT CM_PARENTSHOWHINTCHANGED = CM_BASE + 35;
constexpr UINT CM_SYSCOLORCHANGE = CM_BASE + 36;
constexpr UINT CM_WININICHANGE = CM_BASE + 37;
constexpr UINT CM_FONTCHANGE = CM_BASE + 38;
constexpr UINT CM_TIMECHANGE = CM_BASE + 39;
constexpr UINT CM_TABSTOPCHANGED = CM_BASE + 40;
constexpr UINT CM_UIACTIVATE = CM_BASE + 41;
constexpr UINT CM_UIDEACTIVATE = CM_BASE + 42;
constexpr UINT CM_DOCWINDOWACTIVATE = CM_BASE + 43;
constexpr UINT CM_CONTROLLISTCHANGE = CM_BASE + 44;
constexpr UINT CM_GETDATALINK = CM_BASE + 45;
constexpr UINT CM_CHILDKEY = CM_BASE + 46;
constexpr UINT CM_DRAG = CM_BASE + 47;
constexpr UINT CM_HINTSHOW = CM_BASE + 48;
constexpr UINT CM_DIALOGHANDLE = CM_BASE + 49;
constexpr UINT CM_ISTOOLCONTROL = CM_BASE + 50;
constexpr UINT CM_RECREATEWND = CM_BASE + 51;
constexpr UINT CM_INVALIDATE = CM_BASE + 52;
constexpr UINT CM_SYSFONTCHANGED = CM_BASE + 53;
constexpr UINT CM_CONTROLCHANGE = CM_BASE + 54;
constexpr UINT CM_CHANGED = CM_BASE + 55;
constexpr UINT CM_DOCKCLIENT = CM_BASE + 56;
constexpr UINT CM_UNDOCKCLIENT = CM_BASE + 57;
constexpr UINT CM_FLOAT = CM_BASE + 58;
constexpr UINT CM_BORDERCHANGED = CM_BASE + 59;
constexpr UINT CM_BIDIMODECHANGED = CM_BASE + 60;
constexpr UINT CM_PARENTBIDIMODECHANGED = CM_BASE + 61;
constexpr UINT CM_ALLCHILDRENFLIPPED = CM_BASE + 62;
constexpr UINT CM_ACTIONUPDATE = CM_BASE + 63;
constexpr UINT CM_ACTIONEXECUTE = CM_BASE + 64;
constexpr UINT CM_HINTSHOWPAUSE = CM_BASE + 65;
constexpr UINT CM_DOCKNOTIFICATION = CM_BASE + 66;
constexpr UINT CM_MOUSEWHEEL = CM_BASE + 67;
constexpr UINT CM_ISSHORTCUT = CM_BASE + 68;
// Offset 69 is skipped, so the CM_ numbers are not contiguous. A new notification should go after
// CM_DESTROYHANDLE (offset 74), and the block has to stay below CN_BASE.
constexpr UINT CM_INVALIDATEDOCKHOST = CM_BASE + 70;
constexpr UINT CM_SETACTIVECONTROL = CM_BASE + 71;
constexpr UINT CM_POPUPHWNDDESTROY = CM_BASE + 72;
constexpr UINT CM_CREATEPOPUP = CM_BASE + 73;
constexpr UINT CM_DESTROYHANDLE = CM_BASE + 74;

// A reflected message keeps its original number as an offset: WM_COMMAND, 0x0111, becomes
// CN_COMMAND, 0xBD11. The control can thus tell a message of its own from one its parent handed
// back, and subtracting CN_BASE gives the original number.
constexpr UINT CN_BASE = 0xBC00;
// The offset is written out because the WM_ list above has no constant for it.
constexpr UINT CN_CHARTOITEM = CN_BASE + 0x002F;
constexpr UINT CN_COMMAND = CN_BASE + WM_COMMAND;
constexpr UINT CN_CTLCOLOREDIT = CN_BASE + WM_CTLCOLOREDIT;
constexpr UINT CN_CTLCOLORLISTBOX = CN_BASE + WM_CTLCOLORLISTBOX;
constexpr UINT CN_CTLCOLORSTATIC = CN_BASE + WM_CTLCOLORSTATIC;
constexpr UINT CN_DRAWITEM = CN_BASE + WM_DRAWITEM;
constexpr UINT CN_HSCROLL = CN_BASE + WM_HSCROLL;
constexpr UINT CN_KEYDOWN = CN_BASE + WM_KEYDOWN;
constexpr UINT CN_KEYUP = CN_BASE + WM_KEYUP;
constexpr UINT CN_CHAR = CN_BASE + WM_CHAR;
constexpr UINT CN_SYSKEYDOWN = CN_BASE + WM_SYSKEYDOWN;
constexpr UINT CN_SYSCHAR = CN_BASE + WM_SYSCHAR;
constexpr UINT CN_MEASUREITEM = CN_BASE + WM_MEASUREITEM;
constexpr UINT CN_NOTIFY = CN_BASE + WM_NOTIFY;
constexpr UINT CN_VSCROLL = CN_BASE + WM_VSCROLL;

// Edit control messages and notifications.
constexpr UINT EM_GETSEL = 0x00B0;
constexpr UINT EM_SETSEL = 0x00B1;
constexpr UINT EM_GETRECT = 0x00B2;
constexpr UINT EM_SETRECT = 0x00B3;
constexpr UINT EM_SETRECTNP = 0x00B4;
constexpr UINT EM_SCROLLCARET = 0x00B7;
constexpr UINT EM_GETMODIFY = 0x00B8;
constexpr UINT EM_SETMODIFY = 0x00B9;
constexpr UINT EM_GETLINECOUNT = 0x00BA;
constexpr UINT EM_LINEINDEX = 0x00BB;
constexpr UINT EM_LINELENGTH = 0x00C1;
constexpr UINT EM_REPLACESEL = 0x00C2;
constexpr UINT EM_GETLINE = 0x00C4;
constexpr UINT EM_LIMITTEXT = 0x00C5;
constexpr UINT EM_CANUNDO = 0x00C6;
constexpr UINT EM_UNDO = 0x00C7;
constexpr UINT EM_LINEFROMCHAR = 0x00C9;
constexpr UINT EM_SETPASSWORDCHAR = 0x00CC;
constexpr UINT EM_EMPTYUNDOBUFFER = 0x00CD;
constexpr UINT EM_SETREADONLY = 0x00CF;
constexpr UINT EM_GETPASSWORDCHAR = 0x00D2;
constexpr UINT EM_SETMARGINS = 0x00D3;
constexpr UINT EM_GETMARGINS = 0x00D4;
constexpr UINT EM_POSFROMCHAR = 0x00D6;
constexpr UINT EM_CHARFROMPOS = 0x00D7;
// Notification codes travel in the high word of WM_COMMAND's wParam, not as message numbers, so
// sharing 0x0100 with WM_KEYDOWN is no clash.
constexpr UINT EN_SETFOCUS = 0x0100;
constexpr UINT EN_KILLFOCUS = 0x0200;
constexpr UINT EN_CHANGE = 0x0300;
constexpr UINT EN_UPDATE = 0x0400;
// Bits for the wParam of EM_SETMARGINS, which may be combined: 3 sets both margins, with the left
// width in the low word of lParam and the right width in the high word.
constexpr UINT EC_LEFTMARGIN = 0x0001;
constexpr UINT EC_RIGHTMARGIN = 0x0002;

// Button messages and notifications.
constexpr UINT BM_GETCHECK = 0x00F0;
constexpr UINT BM_SETCHECK = 0x00F1;
constexpr UINT BM_GETSTATE = 0x00F2;
constexpr UINT BM_SETSTATE = 0x00F3;
constexpr UINT BM_SETSTYLE = 0x00F4;
constexpr UINT BM_CLICK = 0x00F5;
// Zero is also what a menu command carries in the high word of wParam, so WM_COMMAND handlers tell
// a button from a menu by lParam, which holds the button's handle and is zero for a menu.
constexpr UINT BN_CLICKED = 0;
// The check states are values, not bits: compare for equality, since a test for non-zero also
// accepts BST_INDETERMINATE.
constexpr UINT BST_UNCHECKED = 0;
constexpr UINT BST_CHECKED = 1;
constexpr UINT BST_INDETERMINATE = 2;

// List box messages.
constexpr UINT LB_ADDSTRING = 0x0180;
constexpr UINT LB_INSERTSTRING = 0x0181;
constexpr UINT LB_DELETESTRING = 0x0182;
constexpr UINT LB_RESETCONTENT = 0x0184;
constexpr UINT LB_SETSEL = 0x0185;
constexpr UINT LB_SETCURSEL = 0x0186;
constexpr UINT LB_GETSEL = 0x0187;
constexpr UINT LB_GETCURSEL = 0x0188;
constexpr UINT LB_GETTEXT = 0x0189;
constexpr UINT LB_GETTEXTLEN = 0x018A;
constexpr UINT LB_GETCOUNT = 0x018B;
constexpr UINT LB_SELECTSTRING = 0x018C;
constexpr UINT LB_GETTOPINDEX = 0x018E;
constexpr UINT LB_FINDSTRING = 0x018F;
constexpr UINT LB_GETSELCOUNT = 0x0190;
constexpr UINT LB_SETTOPINDEX = 0x0197;
constexpr UINT LB_GETITEMRECT = 0x0198;
constexpr UINT LB_GETITEMDATA = 0x0199;
constexpr UINT LB_SETITEMDATA = 0x019A;
constexpr UINT LB_SETCARETINDEX = 0x019E;
constexpr UINT LB_GETCARETINDEX = 0x019F;
constexpr UINT LB_SETITEMHEIGHT = 0x01A0;
constexpr UINT LB_GETITEMHEIGHT = 0x01A1;
constexpr UINT LB_FINDSTRINGEXACT = 0x01A2;
constexpr UINT LB_ITEMFROMPOINT = 0x01A9;
// Failure is -1 because 0 is a valid index, that of the first item. Test results against LB_ERR,
// not for zero.
constexpr LRESULT LB_ERR = -1;

// Combo box messages and notifications.
constexpr UINT CB_GETEDITSEL = 0x0140;
constexpr UINT CB_LIMITTEXT = 0x0141;
constexpr UINT CB_SETEDITSEL = 0x0142;
constexpr UINT CB_ADDSTRING = 0x0143;
constexpr UINT CB_DELETESTRING = 0x0144;
constexpr UINT CB_GETCOUNT = 0x0146;
constexpr UINT CB_GETCURSEL = 0x0147;
constexpr UINT CB_GETLBTEXT = 0x0148;
constexpr UINT CB_GETLBTEXTLEN = 0x0149;
constexpr UINT CB_INSERTSTRING = 0x014A;
constexpr UINT CB_RESETCONTENT = 0x014B;
constexpr UINT CB_FINDSTRING = 0x014C;
constexpr UINT CB_SELECTSTRING = 0x014D;
constexpr UINT CB_SETCURSEL = 0x014E;
constexpr UINT CB_SHOWDROPDOWN = 0x014F;
constexpr UINT CB_GETITEMDATA = 0x0150;
constexpr UINT CB_SETITEMDATA = 0x0151;
constexpr UINT CB_SETITEMHEIGHT = 0x0153;
constexpr UINT CB_GETITEMHEIGHT = 0x0154;
constexpr UINT CB_FINDSTRINGEXACT = 0x0158;
constexpr UINT CB_GETDROPPEDSTATE = 0x0157;
constexpr UINT CB_SETDROPPEDWIDTH = 0x0160;
constexpr LRESULT CB_ERR = -1;
// These codes are small numbers reused by other kinds of control, so a WM_COMMAND handler has to
// know the sender before it reads the code.
constexpr UINT CBN_SELCHANGE = 1;
constexpr UINT CBN_DBLCLK = 2;
constexpr UINT CBN_EDITCHANGE = 5;
constexpr UINT CBN_DROPDOWN = 7;
constexpr UINT CBN_CLOSEUP = 8;

// Scroll bar request codes (low word of wParam of WM_HSCROLL/WM_VSCROLL) and bar kinds.
constexpr int SB_LINEUP = 0;
// Horizontal and vertical names share their values, so one handler serves both bars, but a switch
// may list only one name of each pair: a second label with the same value does not compile.
constexpr int SB_LINELEFT = 0;
constexpr int SB_LINEDOWN = 1;
constexpr int SB_LINERIGHT = 1;
constexpr int SB_PAGEUP = 2;
constexpr int SB_PAGELEFT = 2;
constexpr int SB_PAGEDOWN = 3;
constexpr int SB_PAGERIGHT = 3;
// In the Windows layout the high word of wParam holds a position for this code and SB_THUMBTRACK;
// for the other codes, read the position from the bar itself.
constexpr int SB_THUMBPOSITION = 4;
constexpr int SB_THUMBTRACK = 5;
constexpr int SB_TOP = 6;
constexpr int SB_LEFT = 6;
constexpr int SB_BOTTOM = 7;
constexpr int SB_RIGHT = 7;
constexpr int SB_ENDSCROLL = 8;
// Bar kinds are a separate set that overlaps the request codes: SB_HORZ and SB_LINEUP are both 0,
// SB_VERT and SB_LINEDOWN both 1. Nothing in the type int stops one being passed for the other.
constexpr int SB_HORZ = 0;
constexpr int SB_VERT = 1;
constexpr int SB_CTL = 2;
constexpr int SB_BOTH = 3;

// Mouse key state flags (wParam of the mouse messages).
constexpr WPARAM MK_LBUTTON = 0x0001;
// The flags are single bits and combine: the left button held with Ctrl gives 0x0009. There is no
// bit for Alt, so a mouse handler must find its state another way.
constexpr WPARAM MK_RBUTTON = 0x0002;
constexpr WPARAM MK_SHIFT = 0x0004;
constexpr WPARAM MK_CONTROL = 0x0008;
constexpr WPARAM MK_MBUTTON = 0x0010;
// One notch of an ordinary wheel, the same unit that Qt's angleDelta uses. Fine-grained wheels and
// touchpads report smaller steps, so integer division of one message by 120 can give 0; add the
// deltas up and act on each full 120.
constexpr int WHEEL_DELTA = 120;

// Answers to WM_MOUSEACTIVATE.
constexpr LRESULT MA_ACTIVATE = 1;
// These answers are an enumeration, not flags: 3 is MA_NOACTIVATE, not MA_ACTIVATE combined with
// MA_ACTIVATEANDEAT. The EAT forms also discard the mouse message that caused the question.
constexpr LRESULT MA_ACTIVATEANDEAT = 2;
constexpr LRESULT MA_NOACTIVATE = 3;
constexpr LRESULT MA_NOACTIVATEANDEAT = 4;

// Hit-test codes (WM_NCHITTEST).
constexpr LRESULT HTERROR = -2;
constexpr LRESULT HTTRANSPARENT = -1;
// Zero, the value a fresh TMessage has in Result, so a hit test that no handler answers reads as
// nowhere.
constexpr LRESULT HTNOWHERE = 0;
constexpr LRESULT HTCLIENT = 1;
constexpr LRESULT HTCAPTION = 2;
constexpr LRESULT HTSYSMENU = 3;
constexpr LRESULT HTGROWBOX = 4;
// Another name for HTGROWBOX, with the same value.
constexpr LRESULT HTSIZE = 4;
constexpr LRESULT HTMENU = 5;
constexpr LRESULT HTHSCROLL = 6;
constexpr LRESULT HTVSCROLL = 7;
constexpr LRESULT HTMINBUTTON = 8;
constexpr LRESULT HTMAXBUTTON = 9;
// HTLEFT to HTBOTTOMRIGHT, 10 to 17, run without a gap and are the sizing edges and corners, so
// one range test finds them. HTBORDER, 18, lies just outside: it is a border that does not size.
constexpr LRESULT HTLEFT = 10;
constexpr LRESULT HTRIGHT = 11;
constexpr LRESULT HTTOP = 12;
constexpr LRESULT HTTOPLEFT = 13;
constexpr LRESULT HTTOPRIGHT = 14;
constexpr LRESULT HTBOTTOM = 15;
constexpr LRESULT HTBOTTOMLEFT = 16;
constexpr LRESULT HTBOTTOMRIGHT = 17;
constexpr LRESULT HTBORDER = 18;
constexpr LRESULT HTCLOSE = 20;

// Dialog codes (WM_GETDLGCODE).
constexpr LRESULT DLGC_WANTARROWS = 0x0001;
// The codes are bits that a control combines in its answer: arrows, characters and selection
// support together give 0x0001 | 0x0080 | 0x0008 = 0x0089.
constexpr LRESULT DLGC_WANTTAB = 0x0002;
constexpr LRESULT DLGC_WANTALLKEYS = 0x0004;
// The same bit as DLGC_WANTALLKEYS, so an answer cannot tell the two apart.
constexpr LRESULT DLGC_WANTMESSAGE = 0x0004;
constexpr LRESULT DLGC_HASSETSEL = 0x0008;
constexpr LRESULT DLGC_DEFPUSHBUTTON = 0x0010;
constexpr LRESULT DLGC_UNDEFPUSHBUTTON = 0x0020;
constexpr LRESULT DLGC_RADIOBUTTON = 0x0040;
constexpr LRESULT DLGC_WANTCHARS = 0x0080;
constexpr LRESULT DLGC_STATIC = 0x0100;
constexpr LRESULT DLGC_BUTTON = 0x2000;

// Virtual keys.
constexpr WORD VK_LBUTTON = 0x01;
constexpr WORD VK_RBUTTON = 0x02;
constexpr WORD VK_CANCEL = 0x03;
constexpr WORD VK_MBUTTON = 0x04;
constexpr WORD VK_BACK = 0x08;
constexpr WORD VK_TAB = 0x09;
constexpr WORD VK_CLEAR = 0x0C;
constexpr WORD VK_RETURN = 0x0D;
constexpr WORD VK_SHIFT = 0x10;
constexpr WORD VK_CONTROL = 0x11;
// The Alt key.
constexpr WORD VK_MENU = 0x12;
constexpr WORD VK_PAUSE = 0x13;
constexpr WORD VK_CAPITAL = 0x14;
constexpr WORD VK_ESCAPE = 0x1B;
constexpr WORD VK_SPACE = 0x20;
// VK_PRIOR is Page Up and VK_NEXT is Page Down.
constexpr WORD VK_PRIOR = 0x21;
constexpr WORD VK_NEXT = 0x22;
constexpr WORD VK_END = 0x23;
constexpr WORD VK_HOME = 0x24;
constexpr WORD VK_LEFT = 0x25;
constexpr WORD VK_UP = 0x26;
constexpr WORD VK_RIGHT = 0x27;
constexpr WORD VK_DOWN = 0x28;
constexpr WORD VK_SELECT = 0x29;
constexpr WORD VK_PRINT = 0x2A;
constexpr WORD VK_SNAPSHOT = 0x2C;
constexpr WORD VK_INSERT = 0x2D;
constexpr WORD VK_DELETE = 0x2E;
constexpr WORD VK_HELP = 0x2F;
constexpr WORD VK_LWIN = 0x5B;
constexpr WORD VK_RWIN = 0x5C;
constexpr WORD VK_APPS = 0x5D;
// The ten keypad digits are consecutive and only the ends are named here: 0x65 - VK_NUMPAD0 is 5.
// Letters and main-row digits need no constants, because their codes equal the ASCII codes of
// 'A'..'Z' and '0'..'9'.
constexpr WORD VK_NUMPAD0 = 0x60;
constexpr WORD VK_NUMPAD9 = 0x69;
constexpr WORD VK_MULTIPLY = 0x6A;
constexpr WORD VK_ADD = 0x6B;
constexpr WORD VK_SEPARATOR = 0x6C;
constexpr WORD VK_SUBTRACT = 0x6D;
constexpr WORD VK_DECIMAL = 0x6E;
constexpr WORD VK_DIVIDE = 0x6F;
constexpr WORD VK_F1 = 0x70;
constexpr WORD VK_F2 = 0x71;
constexpr WORD VK_F3 = 0x72;
constexpr WORD VK_F4 = 0x73;
constexpr WORD VK_F5 = 0x74;
constexpr WORD VK_F6 = 0x75;
constexpr WORD VK_F7 = 0x76;
constexpr WORD VK_F8 = 0x77;
constexpr WORD VK_F9 = 0x78;
constexpr WORD VK_F10 = 0x79;
constexpr WORD VK_F11 = 0x7A;
constexpr WORD VK_F12 = 0x7B;
constexpr WORD VK_NUMLOCK = 0x90;
constexpr WORD VK_SCROLL = 0x91;
// Codes that name one side. On Windows, key messages carry the sideless VK_SHIFT, VK_CONTROL or
// VK_MENU, while the sided codes serve for asking about key state.
constexpr WORD VK_LSHIFT = 0xA0;
constexpr WORD VK_RSHIFT = 0xA1;
constexpr WORD VK_LCONTROL = 0xA2;
constexpr WORD VK_RCONTROL = 0xA3;
constexpr WORD VK_LMENU = 0xA4;
constexpr WORD VK_RMENU = 0xA5;
// What the numbered OEM keys print depends on the keyboard layout, so take typed text from WM_CHAR
// and not from these codes.
constexpr WORD VK_OEM_1 = 0xBA;
constexpr WORD VK_OEM_PLUS = 0xBB;
constexpr WORD VK_OEM_COMMA = 0xBC;
constexpr WORD VK_OEM_MINUS = 0xBD;
constexpr WORD VK_OEM_PERIOD = 0xBE;
constexpr WORD VK_OEM_2 = 0xBF;
constexpr WORD VK_OEM_3 = 0xC0;
constexpr WORD VK_OEM_4 = 0xDB;
constexpr WORD VK_OEM_5 = 0xDC;
constexpr WORD VK_OEM_6 = 0xDD;
constexpr WORD VK_OEM_7 = 0xDE;
constexpr WORD VK_OEM_102 = 0xE2;
// On Windows it stands in for the real key while an input method is handling it, so it must not be
// matched against shortcuts.
constexpr WORD VK_PROCESSKEY = 0xE5;

// Window styles and extended styles (CreateParams).
constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_MINIMIZE = 0x20000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
constexpr DWORD WS_MAXIMIZE = 0x01000000;
// Two bits, WS_BORDER and WS_DLGFRAME together. Test for a caption with (Style & WS_CAPTION) ==
// WS_CAPTION; a plain non-zero test also accepts a window that has just a border.
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_DLGFRAME = 0x00400000;
constexpr DWORD WS_VSCROLL = 0x00200000;
constexpr DWORD WS_HSCROLL = 0x00100000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
// WS_GROUP and WS_TABSTOP use the same bits as WS_MINIMIZEBOX and WS_MAXIMIZEBOX. By convention
// the first pair applies to child controls and the second to framed windows, so check WS_CHILD
// before reading either bit.
constexpr DWORD WS_GROUP = 0x00020000;
constexpr DWORD WS_TABSTOP = 0x00010000;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
// Comes to 0x00CF0000. WS_OVERLAPPED adds nothing, being zero: a window is overlapped when neither
// WS_POPUP nor WS_CHILD is set, and no mask test can find it.
constexpr DWORD WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
// Extended styles are a field of their own whose bits overlap the plain ones: WS_EX_CONTROLPARENT
// has the value of WS_TABSTOP. Mixing the two fields sets unrelated styles without a warning.
constexpr DWORD WS_EX_DLGMODALFRAME = 0x00000001;
constexpr DWORD WS_EX_TOPMOST = 0x00000008;
constexpr DWORD WS_EX_TRANSPARENT = 0x00000020;
constexpr DWORD WS_EX_MDICHILD = 0x00000040;
constexpr DWORD WS_EX_TOOLWINDOW = 0x00000080;
constexpr DWORD WS_EX_WINDOWEDGE = 0x00000100;
constexpr DWORD WS_EX_CLIENTEDGE = 0x00000200;
constexpr DWORD WS_EX_CONTROLPARENT = 0x00010000;
constexpr DWORD WS_EX_STATICEDGE = 0x00020000;
constexpr DWORD WS_EX_APPWINDOW = 0x00040000;
constexpr DWORD WS_EX_NOACTIVATE = 0x08000000;
// Class styles, a third separate field.
constexpr DWORD CS_VREDRAW = 0x0001;
constexpr DWORD CS_HREDRAW = 0x0002;
constexpr DWORD CS_DBLCLKS = 0x0008;
constexpr DWORD CS_SAVEBITS = 0x0800;

// PeekMessage flags.
constexpr UINT PM_NOREMOVE = 0x0000;
// The flags combine: PM_REMOVE | PM_NOYIELD is 3. PM_NOREMOVE is 0, so it shows only as the
// absence of this bit.
constexpr UINT PM_REMOVE = 0x0001;
constexpr UINT PM_NOYIELD = 0x0002;

// WM_SIZE kinds, WM_ACTIVATE states, WM_SYSCOMMAND codes.
constexpr WPARAM SIZE_RESTORED = 0;
constexpr WPARAM SIZE_MINIMIZED = 1;
constexpr WPARAM SIZE_MAXIMIZED = 2;
// These are WORDs because the state fills just the low word of wParam; the high word carries the
// minimized state on Windows. Compare after LOWORD, as TWMActivate::Active does.
constexpr WORD WA_INACTIVE = 0;
constexpr WORD WA_ACTIVE = 1;
constexpr WORD WA_CLICKACTIVE = 2;
// Windows keeps the low four bits of this wParam for itself, so mask before comparing: 0xF012 &
// 0xFFF0 is 0xF010, SC_MOVE.
constexpr WPARAM SC_SIZE = 0xF000;
constexpr WPARAM SC_MOVE = 0xF010;
constexpr WPARAM SC_MINIMIZE = 0xF020;
constexpr WPARAM SC_MAXIMIZE = 0xF030;
constexpr WPARAM SC_NEXTWINDOW = 0xF040;
constexpr WPARAM SC_CLOSE = 0xF060;
constexpr WPARAM SC_KEYMENU = 0xF100;
constexpr WPARAM SC_RESTORE = 0xF120;

// Bits of a key message's lParam.
constexpr LPARAM KF_EXTENDED = 0x01000000;
// These masks apply to the whole lParam (here bit 29). The Windows headers define the same names
// for the high word, 0x2000 in this case, so code brought over that tests HIWORD(lParam) against
// them would find nothing.
constexpr LPARAM KF_ALTDOWN = 0x20000000;
// Set when the key was already down before this message, which is how a key-down made by
// auto-repeat differs from the first press.
constexpr LPARAM KF_REPEAT = 0x40000000;
// Bit 31, sign-extended through int32_t as in MAKELPARAM, so on a 64-bit LPARAM the bits above it
// are set too. Test with != 0, not by comparing the masked value with KF_UP.
constexpr LPARAM KF_UP = LPARAM(int32_t(0x80000000u));

// One message in the queue. QtEvent keeps a clone of the Qt input event the message came from, so
// that a control built on a real Qt widget can hand the original event back to it.
struct MSG {
    // Null for a thread message, which has no window to be dispatched to.
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    DWORD time = 0;
    TPoint pt;
    // Shared so that copies of a MSG, which is passed by value, keep one clone alive between them.
    // It is null for a message that came from no Qt event, so check it before use.
    // TMessage::Queued only borrows its MSG; copy this pointer to keep the event beyond the
    // handling of the message.
    std::shared_ptr<QEvent> QtEvent;
};
using TMsg = MSG;

// A message as a control handles it. Msg/WParam/LParam/Result mirror the classic record.
struct TMessage {
    UINT Msg = 0;
    WPARAM WParam = 0;
    LPARAM LParam = 0;
    // Starts at 0, which is therefore the answer when no handler sets one.
    LRESULT Result = 0;
    // The queued message this one came from, when it came from the queue (else nullptr).
    const MSG* Queued = nullptr;
};

// Typed views of a TMessage. Each holds a reference to the message it reads, so setting Result
// answers the message.
struct TWMNoParams {
    // A reference, so a view must not outlive its message and cannot be assigned to another one.
    // Make it on the stack inside the handler.
    TMessage& M;
    // Explicit, so a TMessage never turns silently into a view of the wrong layout.
    explicit TWMNoParams(TMessage& m) : M(m) {}
    UINT Msg() const { return M.Msg; }
    // Returns a reference, so View.Result() = 1 writes straight into the message.
    LRESULT& Result() { return M.Result; }
};

// The aliases below are all this one type, so functions cannot be overloaded on TWMKeyDown against
// TWMChar; Msg() tells them apart. There is no accessor for the key or character code: read it
// from M.WParam.
struct TWMKey : TWMNoParams {
    using TWMNoParams::TWMNoParams;
    LPARAM KeyData() const { return M.LParam; }
    // Takes bits 16 to 23: an lParam of 0x001E0001 gives 0x1E, with the repeat count 1 left in the
    // low word. The mask removes the KF_ bits above.
    int ScanCode() const { return (uintptr_t(M.LParam) >> 16) & 0xFF; }
    // Tells whether Alt was down when the message was made, which may differ from the keyboard
    // state by the time it is handled.
    bool AltDown() const { return (M.LParam & KF_ALTDOWN) != 0; }
};
using TWMKeyDown = TWMKey;
using TWMKeyUp = TWMKey;
using TWMChar = TWMKey;
using TWMSysKeyDown = TWMKey;
using TWMSysChar = TWMKey;
using TCMDialogKey = TWMKey;
using TCMDialogChar = TWMKey;
using TCMWantSpecialKey = TWMKey;

// For messages whose whole wParam is MK_ flags. The wheel needs TWMMouseWheel, since Keys() here
// would return the wheel delta mixed in with the flags.
struct TWMMouse : TWMNoParams {
    using TWMNoParams::TWMNoParams;
    WPARAM Keys() const { return M.WParam; }
    TPoint Pos() const { return LParamToPoint(M.LParam); }
};
using TWMLButtonDown = TWMMouse;
using TWMMouseMove = TWMMouse;

// Splits wParam in two: 0xFF880008 gives Keys() 0x0008, which is Ctrl, and WheelDelta() -120.
struct TWMMouseWheel : TWMNoParams {
    using TWMNoParams::TWMNoParams;
    WORD Keys() const { return LOWORD(M.WParam); }
    int WheelDelta() const { return GET_WHEEL_DELTA_WPARAM(M.WParam); }
    // In the Windows layout this point is in screen coordinates, while the button and move
    // messages use client coordinates.
    TPoint Pos() const { return LParamToPoint(M.LParam); }
};

// A WParam of 0 gives a null DC, and that is the case in which the control has to begin its own
// painting.
struct TWMPaint : TWMNoParams {
    using TWMNoParams::TWMNoParams;
    // The device context to paint on when the sender supplies one (else the control begins its
    // own painting).
    HDC DC() const { return HDC(M.WParam); }
};
using TWMPrintClient = TWMPaint;
using TWMEraseBkgnd = TWMPaint;

// Answer by setting Result to one of the HT codes. Pos() just unpacks lParam; which coordinates it
// holds depends on the message, since CM_HITTEST uses this same view with client coordinates.
struct TWMNCHitTest : TWMNoParams {
    using TWMNoParams::TWMNoParams;
    // Screen coordinates.
    TPoint Pos() const { return LParamToPoint(M.LParam); }
};

// WM_NCCALCSIZE: lParam points at the proposed window rectangle, which the handler shrinks to
// the client rectangle (in the parent's coordinates).
struct TNCCalcSizeParams {
    // In the Windows layout rgrc[0] is the rectangle to adjust, and the other two (the old window
    // and old client rectangles) are supplied only when wParam is non-zero. Otherwise lParam
    // points at a single rectangle, so do not read past the first.
    TRect rgrc[3];
};
struct TWMNCCalcSize : TWMNoParams {
    using TWMNoParams::TWMNoParams;
    TNCCalcSizeParams* CalcSize_Params() const
    {
        // The pointer refers to the sender's own storage, so changes made through it are the
        // reply. It holds only while the send lasts: do not keep it, and do not post such a
        // message.
        return reinterpret_cast<TNCCalcSizeParams*>(M.LParam);
    }
};

// Sizes are read unsigned, unlike points, so a width of 40000 stays 40000 where LParamToPoint
// would give -25536. The SIZE_ kind has no accessor here and is read from M.WParam.
struct TWMSize : TWMNoParams {
    using TWMNoParams::TWMNoParams;
    int Width() const { return LOWORD(uintptr_t(M.LParam)); }
    int Height() const { return HIWORD(uintptr_t(M.LParam)); }
};

struct TWMScroll : TWMNoParams {
    using TWMNoParams::TWMNoParams;
    int ScrollCode() const { return int16_t(LOWORD(M.WParam)); }
    // Just 16 signed bits: a position of 40000 arrives as -25536. A bar with a longer range has to
    // be asked for its position directly.
    int Pos() const { return int16_t(HIWORD(M.WParam)); }
    // Null when the message comes from a window's own standard bar and not from a scroll bar
    // control.
    HWND ScrollBar() const { return HWND(M.LParam); }
};
using TWMVScroll = TWMScroll;
using TWMHScroll = TWMScroll;

// WM_WINDOWPOSCHANGING: lParam points at the proposed place, which the handler may change (the
// size is kept when flags hold SWP_NOSIZE, the position with SWP_NOMOVE). WM_WINDOWPOSCHANGED:
// lParam points at the window's new place.
constexpr UINT SWP_NOSIZE = 0x0001;
// Most of these flags switch something off, so flags of 0 asks for the full change. A pure move is
// SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE = 0x0015.
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOREDRAW = 0x0008;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_FRAMECHANGED = 0x0020;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;
constexpr UINT SWP_NOOWNERZORDER = 0x0200;
constexpr UINT SWP_ASYNCWINDOWPOS = 0x4000;
struct WINDOWPOS {
    HWND hwnd = nullptr;
    HWND hwndInsertAfter = nullptr;
    int x = 0;
    int y = 0;
    // cx and cy are width and height, not the right and bottom edges.
    int cx = 0;
    int cy = 0;
    // With the default 0, the zero position and size of a fresh record count as real values; set
    // SWP_NOMOVE or SWP_NOSIZE for whatever is not filled in.
    UINT flags = 0;
};
using TWindowPos = WINDOWPOS;

struct TWMActivate : TWMNoParams {
    using TWMNoParams::TWMNoParams;
    WORD Active() const { return LOWORD(M.WParam); }
    // The other window of the pair: the one losing activation when this window gains it, and the
    // reverse. It may be null.
    HWND ActiveWindow() const { return HWND(M.LParam); }
};

// A type of its own, not an alias, so handlers can be overloaded on it.
struct TWMCancelMode : TWMNoParams {
    using TWMNoParams::TWMNoParams;
};

// CM_MOUSEENTER/CM_MOUSELEAVE: lParam is the control the mouse entered or left.
struct TCMMouseEnter : TWMNoParams {
    using TWMNoParams::TWMNoParams;
    // The type is lost on the way through lParam. Cast the result back to exactly the pointer type
    // the sender stored; with multiple inheritance, a cast to another base would give a wrong
    // address.
    void* Control() const { return reinterpret_cast<void*>(M.LParam); }
};
using TCMMouseLeave = TCMMouseEnter;

// CM_FOCUSCHANGED: lParam is the control that now has the focus.
using TCMFocusChanged = TCMMouseEnter;
// CM_HITTEST: lParam is the point in client coordinates; Result non-zero when the control claims
// it.
using TCMHitTest = TWMNCHitTest;
