#pragma once

// Numbers of the program's resources, its controls and its commands. Read by the resource
// script as well as by the code, and by the test driver that finds the controls; plain
// macros for that reason.

// Resources: the pictures at their designed size, then at 1.5 and 2 times it.
#define IDI_ORVALIS 1 // the program's icon: the first, which the shell shows
#define IDB_PLAY_GLYPH 400
#define IDB_PAUSE_GLYPH 401
#define IDB_STOP_GLYPH 402
#define IDB_PREVIOUS_GLYPH 403
#define IDB_NEXT_GLYPH 404
#define IDB_PLAY_GLYPH_150 410
#define IDB_PAUSE_GLYPH_150 411
#define IDB_STOP_GLYPH_150 412
#define IDB_PLAY_GLYPH_200 420
#define IDB_PAUSE_GLYPH_200 421
#define IDB_STOP_GLYPH_200 422
#define IDR_ABOUT_PICTURE 100
#define IDR_ABOUT_TEXT 101
#define IDR_ABOUT_PICTURE_150 102
#define IDR_ABOUT_PICTURE_200 103

// The main window's controls.
#define IDC_PLAY_BUTTON 1001
#define IDC_PAUSE_BUTTON 1002
#define IDC_STOP_BUTTON 1003
#define IDC_TRACK_LIST 1004
#define IDC_NOW_PLAYING 1005
#define IDC_VOLUME_BAR 1006

// The stems view's controls.
#define IDC_STEMS_TRACK 1101
#define IDC_STEMS_STAGE 1102
#define IDC_STEMS_LANES 1103

// Menu commands.
#define IDM_QUIT 2001
#define IDM_AUTO_ADVANCE 2002
#define IDM_ABOUT 2003
#define IDM_RENAME 2004
#define IDM_RESTORE_NAME 2005
#define IDM_SHOW_STEMS 2006
#define IDM_EXPORT 2007
#define IDM_NEW_PERFORMANCE 2008

// The taskbar's thumbnail buttons (WM_COMMAND with THBN_CLICKED), and the media hot keys.
#define IDM_THUMB_PREVIOUS 2101
#define IDM_THUMB_PLAY_PAUSE 2102
#define IDM_THUMB_NEXT 2103
#define IDH_MEDIA_PLAY_PAUSE 1
#define IDH_MEDIA_STOP 2
#define IDH_MEDIA_NEXT 3
#define IDH_MEDIA_PREVIOUS 4

// The About box.
#define IDC_ABOUT_PICTURE 3001
#define IDC_ABOUT_TEXT 3002
#define IDC_WEBSITE 3003

// The export box and its progress box.
#define IDC_EXPORT_TRACK 3201
#define IDC_EXPORT_LENGTH 3202
#define IDC_EXPORT_AUTO 3203
#define IDC_EXPORT_FADE 3204
#define IDC_EXPORT_SEED 3205
#define IDC_EXPORT_FILE 3206
#define IDC_EXPORT_BROWSE 3207
#define IDC_EXPORT_PROBLEM 3208
#define IDC_EXPORT_WHAT 3211
#define IDC_EXPORT_BAR 3212
#define IDC_EXPORT_LEFT 3213

// The rename box.
#define IDC_INPUT_PROMPT 3101
#define IDC_INPUT_TEXT 3102

// The box that comes when no game is found.
#define IDC_NOGAME_ICON 3301
#define IDC_NOGAME_TEXT 3302
#define IDC_NOGAME_DETAIL 3303
#define IDC_NOGAME_CHOOSE 3304
#define IDC_NOGAME_DEMO 3305
// The box shown while the demo stems are made.
#define IDC_DEMO_TEXT 3311
#define IDC_DEMO_BAR 3312

// The window classes, and the messages the main window takes from other threads and the test
// driver.
#define ORVALIS_WINDOW_CLASS L"TPlayerForm"
#define ORVALIS_ALPHA_IMAGE_CLASS L"TAlphaImage"
#define ORVALIS_STEMS_CLASS L"TStemsView"
#define WM_ORVALIS_FRAME (WM_APP + 1)
#define WM_ORVALIS_FRAME_COUNT (WM_APP + 2)
// Posted by the audio layer's watch when the sound device comes or goes.
#define WM_ORVALIS_SOUND_DEVICE (WM_APP + 3)
// Posted by the export's progress box when the export has ended.
#define WM_ORVALIS_EXPORT_ENDED (WM_APP + 20)
