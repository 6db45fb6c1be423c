/* Identifiers of the program's controls, commands and menu items. Read by the resource scripts
   and by the code; one place for every number. */
#pragma once

/* Main window controls (APPBOX, APPBOX2). */
#define IDC_FILELIST 440
#define IDC_DRIVES 420
#define IDC_DIRLIST 430
#define IDC_DIRFRAME 215
#define IDC_FILEFRAME 214
#define IDC_STATUS 350
#define IDC_DESTDIR 410
#define IDC_SOURCEDIR 400
#define IDC_SWAP 300
#define IDC_ARROW_BUTTON 310
#define IDC_ROOT 320
#define IDC_PARENT 330

/* Commands (WM_COMMAND). */
#define CMD_COPYFILES 200
#define CMD_MOVEFILES 201
#define CMD_DELETEFILES 202
#define CMD_RENAMEFILES 203
#define CMD_FILEINFO 204
#define CMD_EDITFILE 205
#define CMD_MAKEDIR 206
#define CMD_COPYDIR 207
#define CMD_DELETEDIR 208
#define CMD_RENAMEDIR 209
#define CMD_MASK 210
#define CMD_RUN 211
#define CMD_SYSINFO 212
#define CMD_DRIVEINFO 213
#define CMD_HELP 998

/* Internal commands of the main window. */
#define CMD_REFRESH 370
#define CMD_SETSOURCE 380
#define CMD_SHOWSELECTION 390

/* Items the program adds to the system menu (WM_SYSCOMMAND). */
#define SC_APPSETTINGS 97
#define SC_APPHELP 98
#define SC_APPABOUT 99

/* Key controls of the dialogs served by the shared dialog procedure. */
#define IDC_INFO_PATH 200
#define IDC_OLD_DIRNAME 201
#define IDC_FILENAME 202
#define IDC_INFO_SIZE 203
#define IDC_INFO_DATE 204
#define IDC_INFO_TIME 205
#define IDC_OLD_MASK 206
#define IDC_MULTIPLE_FILES 207
#define IDC_RUN_MINIMIZED 208
#define IDC_EDITOR_LABEL 209
#define IDC_CONFIRM_FILE_REPLACE 210
#define IDC_CONFIRM_FILE_DELETE 211
#define IDC_CONFIRM_DIR_REPLACE 212
#define IDC_CONFIRM_DIR_DELETE 213
#define IDC_USE_SAVED_DIRS 214
#define IDC_SYSINFO_TEXT 250
#define IDC_DRIVE_LIST 260
#define IDC_ATTR_FIRST 300 /* 300 to 303: the four attribute boxes of FILEINFOBOX */
#define IDC_ABOUT_TEXT 301
#define IDC_PROGRESS_TEXT 350
#define IDC_PROGRESS_FRAME 352
#define IDC_NAME_EDIT 400
#define IDC_RUN_COMBO 410
