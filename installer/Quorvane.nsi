; The installer of one Windows build, for the user alone. The build hands in
;   VERSION  the project's version          BITS    32 or 64
;   STAGE    the folder of what is shipped  HELPER  SetupHelper.exe of the build
;   ICON     the programs' icon            OUTFILE the installer to write
; makensis -DVERSION=… -DBITS=… -DSTAGE=… -DHELPER=… -DICON=… -DOUTFILE=… Quorvane.nsi

!if ${BITS} == 64
  Target amd64-unicode
!else
  Target x86-unicode
!endif

!define APP "Quorvane"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${APP}"
; The programs own these; the installer never writes there.
!define SETTINGS_KEY "SOFTWARE\Tolvenark\Quorvane"
!define UNINSTALLER "Uninstall.exe"

Name "${APP}"
OutFile "${OUTFILE}"
RequestExecutionLevel user
SetCompressor /SOLID lzma
; A file that cannot be written ends the install (Retry or Cancel), never skipped.
AllowSkipFiles off
InstallDir "$LOCALAPPDATA\Programs\${APP}"
; An update goes where the earlier install went, unless /D= names another folder.
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${APP}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "${APP} ${VERSION} setup (${BITS}-bit)"
VIAddVersionKey "CompanyName" "Quorvane authors"
VIAddVersionKey "LegalCopyright" "(c) 2026 Quorvane authors"

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\Quorvane.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Start Quorvane"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; Closes what runs from $INSTDIR and waits for a quorshift run, with the
; helper already in $PLUGINSDIR; asks Retry or Cancel while a program cannot
; be replaced (silent: Cancel), and ends with exit code 2 on Cancel.
!macro READY_TO_REPLACE
  ${Do}
    nsExec::ExecToStack '"$PLUGINSDIR\SetupHelper.exe" ready "$INSTDIR"'
    Pop $0
    Pop $1
    ${If} $0 == 0
      ${Break}
    ${EndIf}
    DetailPrint "$1"
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$1" /SD IDCANCEL IDRETRY retry
    SetErrorLevel 2
    Quit
    retry:
  ${Loop}
!macroend

Section "Install"
  SetShellVarContext current
  InitPluginsDir
  SetOutPath "$PLUGINSDIR"
  File "${HELPER}"
  !insertmacro READY_TO_REPLACE

  SetOutPath "$INSTDIR"
  File "${STAGE}\quorshift.exe"
  File "${STAGE}\Quorvane.exe"
  File "${STAGE}\ReadMe.txt"
  File "${STAGE}\LICENSE"
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"

  CreateShortcut "$SMPROGRAMS\${APP}.lnk" "$INSTDIR\Quorvane.exe"

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${APP}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "Quorvane authors"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Quorvane.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" "$0"
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetShellVarContext current
  InitPluginsDir
  SetOutPath "$PLUGINSDIR"
  File "${HELPER}"
  !insertmacro READY_TO_REPLACE

  ; The task first: it needs the record under the settings key.
  nsExec::ExecToStack '"$PLUGINSDIR\SetupHelper.exe" remove-task'
  Pop $R9
  Pop $1
  ; What schtasks.exe answered, as the helper logged it.
  ClearErrors
  FileOpen $2 "$PLUGINSDIR\SetupHelper.log" r
  ${IfNot} ${Errors}
    ${Do}
      FileRead $2 $3
      ${If} ${Errors}
        ${Break}
      ${EndIf}
      DetailPrint "$3"
    ${Loop}
    FileClose $2
  ${EndIf}
  ${If} $R9 != 0
    DetailPrint "$1"
    MessageBox MB_OK|MB_ICONEXCLAMATION "$1" /SD IDOK
  ${EndIf}

  ; What the install put there, and the programs' logs beside them by name;
  ; any other file keeps the folder.
  Delete "$INSTDIR\Quorvane.exe"
  Delete "$INSTDIR\quorshift.exe"
  Delete "$INSTDIR\ReadMe.txt"
  Delete "$INSTDIR\LICENSE"
  Delete "$INSTDIR\Quorvane.log"
  Delete "$INSTDIR\Quorvane.log.new"
  Delete "$INSTDIR\quorshift.log"
  Delete "$INSTDIR\quorshift.log.new"
  Delete "$SMPROGRAMS\${APP}.lnk"

  ; The task's record goes too, also where the task stays: the removal run
  ; again then tries the deletion once more and ends, and none is ever
  ; held up by a record that nothing can clear.
  DeleteRegKey HKCU "${SETTINGS_KEY}"
  DeleteRegKey /ifempty HKCU "SOFTWARE\Tolvenark"
  RMDir /r "$LOCALAPPDATA\Quorvane"

  ; A task that stays keeps the removal in Apps, to be run again.
  ${If} $R9 != 0
    SetErrorLevel 3
    Return
  ${EndIf}
  Delete "$INSTDIR\${UNINSTALLER}"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
