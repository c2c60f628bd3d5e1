; The Windows installer of Orvalis: the programs, the README and the licence texts in
; Program Files\Orvalis, a Start-menu entry and an uninstaller. Made by the build
; (target windows-installer) from the folder that the zip is made of:
;   makensis -DVERSION=<version> -DSTAGE=<folder> -DOUTFILE=<setup.exe> Orvalis.nsi
; A 64-bit installer for the 64-bit program (and for a Wine without its 32-bit part).
Target amd64-unicode
!include x64.nsh
!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include WinMessages.nsh

!ifndef VERSION | STAGE | OUTFILE
  !error "VERSION, STAGE and OUTFILE must be given"
!endif

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Orvalis"
; The class of Orvalis's main window, as src/ui-win32/ResourceIds.h names it.
!define WINDOW_CLASS "TPlayerForm"

Name "Orvalis ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Orvalis"
RequestExecutionLevel admin
SetCompressor /SOLID lzma

; The finish page offers to start the program.
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "Start Orvalis"
!define MUI_FINISHPAGE_RUN_FUNCTION StartOrvalis
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Function .onInit
  SetRegView 64
FunctionEnd

Function un.onInit
  SetRegView 64
FunctionEnd

; The installer runs elevated; the program is started by the shell instead, as the user who
; is logged on, so that its settings are that user's.
Function StartOrvalis
  Exec '"$WINDIR\explorer.exe" "$INSTDIR\bin\Orvalis.exe"'
FunctionEnd

; Names the program of the folder that is still running, in $2, unless $2 names one already.
!macro CHECK_FREE program
  ${If} $2 == ""
  ${AndIf} ${FileExists} "$INSTDIR\bin\${program}"
    ClearErrors
    FileOpen $4 "$INSTDIR\bin\${program}" a
    ${If} ${Errors}
      StrCpy $2 "${program}"
    ${Else}
      FileClose $4
    ${EndIf}
  ${EndIf}
!macroend

; Before any file is written or removed: a running Orvalis is asked to close (as its close
; box does, so the track names are kept), and no program of the folder may still be running;
; otherwise nothing is changed and the setup says why.
!macro FREE_PROGRAMS un
Function ${un}FreePrograms
  FindWindow $0 "${WINDOW_CLASS}"
  ${If} $0 <> 0
    MessageBox MB_OKCANCEL|MB_ICONINFORMATION "Orvalis is running. OK closes it (your track names are kept); Cancel leaves everything as it is." /SD IDOK IDOK close
    Abort "Orvalis is running; nothing was changed."
    close:
    SendMessage $0 ${WM_CLOSE} 0 0 /TIMEOUT=5000
  ${EndIf}
  ; A program that ends is free a little later; one still running after half a minute is
  ; named, and the user may close it and try again.
  StrCpy $1 0
  ${Do}
    StrCpy $2 ""
    FindWindow $0 "${WINDOW_CLASS}"
    ${If} $0 <> 0
      StrCpy $2 "Orvalis.exe"
    ${EndIf}
    !insertmacro CHECK_FREE Orvalis.exe
    !insertmacro CHECK_FREE orvalis-render.exe
    !insertmacro CHECK_FREE orvalis-demo-data.exe
    !insertmacro CHECK_FREE orvalis-image.exe
    ${If} $2 == ""
      Return
    ${EndIf}
    IntOp $1 $1 + 1
    ${If} $1 >= 300
      MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$2 is still running. Close it, then choose Retry; Cancel leaves everything as it is." /SD IDCANCEL IDRETRY again
      Abort "$2 is running; nothing was changed."
      again:
      StrCpy $1 0
    ${EndIf}
    Sleep 100
  ${Loop}
FunctionEnd
!macroend
!insertmacro FREE_PROGRAMS ""
!insertmacro FREE_PROGRAMS "un."

Section "Orvalis"
  Call FreePrograms
  SetOutPath "$INSTDIR"
  File /r "${STAGE}/*"
  WriteUninstaller "$INSTDIR\Uninstall.exe"
  SetShellVarContext all
  CreateDirectory "$SMPROGRAMS\Orvalis"
  CreateShortcut "$SMPROGRAMS\Orvalis\Orvalis.lnk" "$INSTDIR\bin\Orvalis.exe"
  CreateShortcut "$SMPROGRAMS\Orvalis\Uninstall Orvalis.lnk" "$INSTDIR\Uninstall.exe"
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Orvalis"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Thandry"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\bin\Orvalis.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; The settings files (the data folder, the track names) are the user's and stay. The
; programs go first: the shortcuts and the uninstall entry only once they are gone, so a
; failed removal can be tried again.
Section "Uninstall"
  Call un.FreePrograms
  RMDir /r "$INSTDIR\bin"
  ${If} ${FileExists} "$INSTDIR\bin\*.*"
    MessageBox MB_OK|MB_ICONEXCLAMATION "The programs in $INSTDIR\bin cannot all be removed; close them and uninstall again." /SD IDOK
    Abort "The programs cannot all be removed."
  ${EndIf}
  RMDir /r "$INSTDIR\licences"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
  SetShellVarContext all
  Delete "$SMPROGRAMS\Orvalis\Orvalis.lnk"
  Delete "$SMPROGRAMS\Orvalis\Uninstall Orvalis.lnk"
  RMDir "$SMPROGRAMS\Orvalis"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
