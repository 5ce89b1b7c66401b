; The uninstaller that the installer lays out as Uninstall.exe: a program of its own rather than
; NSIS's uninstaller, which starts a copy of itself elsewhere and returns at once, before
; anything is removed. This one removes the installation it lies in and returns when it is
; done, silently too (/S), so that a script that removes and reinstalls waits for it.
;
;   makensis -DSETTINGS=FILE -DOUT=Uninstall.exe NsisUninstaller.nsi

!include "${SETTINGS}"
!include "${SCRIPTS_DIR}/NsisCommon.nsh"

Name "${PRODUCT}"
Caption "${PRODUCT} Uninstall"
OutFile "${OUT}"
!packhdr "${OUT}.exehead" '"${PYTHON}" "${SCRIPTS_DIR}/BrandExehead.py" "${OUT}.exehead" "${UNINSTALLER_MANIFEST}"'
!ifdef VERSION4
  VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} ${VERSION} uninstaller"
!endif

!define MUI_WELCOMEPAGE_TITLE "Uninstall ${PRODUCT}"
!define MUI_WELCOMEPAGE_TEXT "${PRODUCT} ${VERSION} will be removed from $INSTDIR.$\r$\n$\r$\nFiles that you or the application made there, and configuration files you changed, are kept.$\r$\n$\r$\nClick Uninstall to continue."
!define MUI_PAGE_CUSTOMFUNCTION_SHOW UninstallButton
!insertmacro MUI_PAGE_WELCOME
!insertmacro TITLE_ON_SHOW ProgressTitle "${PRODUCT} Uninstall"
; A program of its own gets the installer's words from MUI unless told an uninstaller's.
!define MUI_PAGE_HEADER_TEXT "Uninstalling"
!define MUI_PAGE_HEADER_SUBTEXT "Please wait while ${PRODUCT} is being removed."
!define MUI_INSTFILESPAGE_FINISHHEADER_TEXT "Uninstallation Complete"
!define MUI_INSTFILESPAGE_FINISHHEADER_SUBTEXT "${PRODUCT} was removed."
!define MUI_INSTFILESPAGE_ABORTHEADER_TEXT "Uninstallation Aborted"
!define MUI_INSTFILESPAGE_ABORTHEADER_SUBTEXT "${PRODUCT} was not removed completely."
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Function UninstallButton
  GetDlgItem $0 $HWNDPARENT 1
  SendMessage $0 ${WM_SETTEXT} 0 "STR:&Uninstall"
  SendMessage $HWNDPARENT ${WM_SETTEXT} 0 "STR:${PRODUCT} Uninstall"
FunctionEnd

Function .onInit
  !insertmacro ENTER_SCOPE
  StrCpy $INSTDIR $EXEDIR
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/FINISH=" $R1
  ${IfNot} ${Errors}
    Call Finish
    Quit
  ${EndIf}
  ${IfNot} ${FileExists} "${LIST}"
    MessageBox MB_OK|MB_ICONSTOP "There is no installation of ${PRODUCT} in $INSTDIR to remove." /SD IDOK
    SetErrorLevel 2
    Quit
  ${EndIf}
FunctionEnd

; Run as a copy in the temporary folder with /PID=ID /FINISH=DIR: waits for the uninstaller
; ID to end, then removes it and its directory DIR, unless an installation began there since.
Function Finish
  ${GetOptions} $R0 "/PID=" $R2
  System::Call 'kernel32::OpenProcess(i 0x00100000, i 0, i $R2) p .R3'
  System::Call 'kernel32::WaitForSingleObject(p $R3, i 60000)'
  System::Call 'kernel32::CloseHandle(p $R3)'
  ${IfNot} ${FileExists} "$R1\Uninstall.ini"
    Delete "$R1\Uninstall.exe"
    RMDir "$R1"
  ${EndIf}
FunctionEnd

Section
  ; Only what the installer put there: files the application or the user made stay, and so
  ; does the directory that holds them.
  Call RemoveListed
  ReadRegStr $R0 ${ROOT} "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $R0 == $INSTDIR
    Delete "${SHORTCUT}"
    DeleteRegKey ${ROOT} "${UNINSTALL_KEY}"
  ${EndIf}
  ; A running program cannot be deleted, but Windows lets it be moved on its own volume: out
  ; of the directory into the temporary folder, where it goes when Windows next starts. Where
  ; that fails (another volume; Wine), a copy there removes it as soon as this process ends.
  ; None of that is the user's concern: the details end with what was removed or kept.
  SetDetailsPrint none
  SetOutPath "$TEMP"
  GetTempFileName $R1
  Delete $R1
  ClearErrors
  Rename "$EXEPATH" $R1
  ${If} ${Errors}
    StrCpy $R1 "$R1.exe"
    CopyFiles /SILENT "$EXEPATH" $R1
    System::Call 'kernel32::GetCurrentProcessId() i .R2'
    Exec '"$R1" /S /PID=$R2 /FINISH="$INSTDIR"'
  ${Else}
    Delete /REBOOTOK $R1
    RMDir "$INSTDIR"
  ${EndIf}
  SetDetailsPrint both
SectionEnd
