; The Windows installer of Orvalis: the programs, the README and the licence texts in
; Program Files\Orvalis, a Start-menu entry and an uninstaller. Made by the build
; (target windows-installer) from the folder that the zip is made of:
;   makensis -DVERSION=<version> -DSTAGE=<folder> -DOUTFILE=<setup.exe> Orvalis.nsi
; A 64-bit installer for the 64-bit program (and for a Wine without its 32-bit part).
Target amd64-unicode
!include x64.nsh

!ifndef VERSION | STAGE | OUTFILE
  !error "VERSION, STAGE and OUTFILE must be given"
!endif

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Orvalis"

Name "Orvalis ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Orvalis"
RequestExecutionLevel admin
SetCompressor /SOLID lzma

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Function .onInit
  SetRegView 64
FunctionEnd

Function un.onInit
  SetRegView 64
FunctionEnd

Section "Orvalis"
  SetOutPath "$INSTDIR"
  File /r "${STAGE}/*"
  WriteUninstaller "$INSTDIR\Uninstall.exe"
  SetShellVarContext all
  CreateDirectory "$SMPROGRAMS\Orvalis"
  CreateShortcut "$SMPROGRAMS\Orvalis\Orvalis.lnk" "$INSTDIR\bin\Orvalis.exe"
  CreateShortcut "$SMPROGRAMS\Orvalis\Uninstall Orvalis.lnk" "$INSTDIR\Uninstall.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Orvalis"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Thandry"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\bin\Orvalis.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; The settings files (the data folder, the track names) are the user's and stay.
Section "Uninstall"
  SetShellVarContext all
  Delete "$SMPROGRAMS\Orvalis\Orvalis.lnk"
  Delete "$SMPROGRAMS\Orvalis\Uninstall Orvalis.lnk"
  RMDir "$SMPROGRAMS\Orvalis"
  RMDir /r "$INSTDIR\bin"
  RMDir /r "$INSTDIR\licences"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
