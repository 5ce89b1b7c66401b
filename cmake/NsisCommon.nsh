; What the installer (cmake/NSIS.template.in) and the uninstaller it installs
; (cmake/NsisUninstaller.nsi) share: the product's settings, its entry, shortcut and file list,
; the look of their pages, and the removal of what a version installed. The settings file
; (SETTINGS, written by cmake/Packaging.cmake) is included first.

Unicode true
ManifestDPIAware true
!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "FileFunc.nsh"
!include "WordFunc.nsh"
!include "x64.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${REGISTRY_KEY}"
!define SHORTCUT "$SMPROGRAMS\${PRODUCT}.lnk"
!define LIST "$INSTDIR\Uninstall.ini"
!ifdef MACHINE
  !define ROOT HKLM
  !define SHELL_CONTEXT all
  RequestExecutionLevel admin
!else
  !define ROOT HKCU
  !define SHELL_CONTEXT current
  RequestExecutionLevel user
!endif

BrandingText "${PRODUCT} ${VERSION}"
SetCompressor /SOLID lzma
!ifdef VERSION4
  VIProductVersion "${VERSION4}"
  VIFileVersion "${VERSION4}"
  VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
  VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
  VIAddVersionKey /LANG=1033 "LegalCopyright" "${COPYRIGHT}"
  VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
  VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
!endif

!define MUI_ICON "${ICON}"
!define MUI_WELCOMEFINISHPAGE_BITMAP "${PICTURE}"
; The details stay in sight: they say which changed configuration files were kept.
ShowInstDetails show
!define MUI_FINISHPAGE_NOAUTOCLOSE

; Removes what Uninstall.ini lists, except configuration files changed since they were
; installed, and then the listed directories that are empty.
Function RemoveListed
  ReadINIStr $R9 "${LIST}" "files" "count"
  ${For} $R8 1 $R9
    ReadINIStr $R7 "${LIST}" "files" "$R8"
    ClearErrors
    ReadINIStr $R6 "${LIST}" "written" "$R7"
    ${If} ${Errors}
      Delete "$INSTDIR\$R7"
    ${ElseIf} ${FileExists} "$INSTDIR\$R7"
      GetFileTime "$INSTDIR\$R7" $R0 $R1
      ${If} "$R0 $R1" == $R6
        Delete "$INSTDIR\$R7"
      ${Else}
        DetailPrint "Kept $R7, which you changed."
      ${EndIf}
    ${EndIf}
  ${Next}
  ReadINIStr $R9 "${LIST}" "dirs" "count"
  ${For} $R8 1 $R9
    ReadINIStr $R7 "${LIST}" "dirs" "$R8"
    RMDir "$INSTDIR\$R7"
  ${Next}
  Delete "${LIST}"
FunctionEnd

; The window's title, set on each page: MUI's own pages leave a blank at its end.
!macro TITLE_ON_SHOW FUNCTION TITLE
  !define MUI_PAGE_CUSTOMFUNCTION_SHOW ${FUNCTION}
  Function ${FUNCTION}
    SendMessage $HWNDPARENT ${WM_SETTEXT} 0 "STR:${TITLE}"
  FunctionEnd
!macroend

; The registry view and shell folders of the product's scope and architecture.
!macro ENTER_SCOPE
!ifdef WIN64
  SetRegView 64
!else
  SetRegView 32
!endif
  SetShellVarContext ${SHELL_CONTEXT}
!macroend
