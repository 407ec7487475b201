; The per-user installer of Quorvia for Windows, built by makensis (cmake/windows_installer.cmake):
; no administrator rights, the program in %LOCALAPPDATA%\Programs\Quorvia, a Start-menu entry and an
; uninstaller listed among the user's installed applications. /S installs or uninstalls silently; the
; uninstaller's /PURGE also removes the preferences (%APPDATA%\Quorvia), which are otherwise kept.
;
; Defined on the command line: VERSION (x.y.z), FOLDER (the portable folder), ICON, OUTFILE and
; UNINSTALL_LIST (the generated list of the folder's files, for the uninstaller).
Unicode true
; The program is 64-bit only; a 64-bit installer also runs where no 32-bit Windows layer is installed.
Target amd64-unicode
ManifestDPIAware true
RequestExecutionLevel user
SetCompressor /SOLID lzma

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quorvia"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"

Name "Quorvia"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Quorvia"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "Quorvia ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1036 "ProductName" "Quorvia"
VIAddVersionKey /LANG=1036 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1036 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1036 "CompanyName" "The Quorvia developers"
VIAddVersionKey /LANG=1036 "FileDescription" "Installation de Quorvia"
VIAddVersionKey /LANG=1036 "LegalCopyright" "The Quorvia developers"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\quorvia.exe"
!define MUI_COMPONENTSPAGE_NODESC

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_COMPONENTS
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "French"

LangString PROGRAM_SECTION ${LANG_FRENCH} "Quorvia"
LangString PREFERENCES_SECTION ${LANG_FRENCH} "Supprimer aussi mes préférences (thème, position de l'overlay)"

; Windows keeps the files of a running program open: a running Quorvia is ended before its files are
; replaced or removed. It keeps nothing unsaved, every preference being written the moment it changes.
!macro END_RUNNING_QUORVIA
    nsExec::Exec '"$SYSDIR\taskkill.exe" /F /IM quorvia.exe'
    Pop $0
    Sleep 500
!macroend

Section "$(PROGRAM_SECTION)" ProgramSection
    SectionIn RO
    SetShellVarContext current
    !insertmacro END_RUNNING_QUORVIA
    ; A shortcut file that an older version shipped and this one does not would still be read.
    Delete "$INSTDIR\data\shortcuts\*.json"
    SetOutPath "$INSTDIR"
    File /r "${FOLDER}/*.*"
    WriteUninstaller "$INSTDIR\uninstall.exe"
    CreateShortcut "$SMPROGRAMS\Quorvia.lnk" "$INSTDIR\quorvia.exe" "" "$INSTDIR\quorvia.exe" 0 \
        SW_SHOWNORMAL "" "Raccourcis clavier de l'application au premier plan"

    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Quorvia"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "The Quorvia developers"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\quorvia.exe,0"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    IntFmt $0 "0x%08X" $0
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd

Section "un.$(PROGRAM_SECTION)" UninstallProgramSection
    SectionIn RO
    SetShellVarContext current
    !insertmacro END_RUNNING_QUORVIA
    DeleteRegValue HKCU "${RUN_KEY}" "QuorviaApp"
    Delete "$SMPROGRAMS\Quorvia.lnk"
    ; Only what the installer put there: the folder may have been chosen by the user and hold other files.
    !include "${UNINSTALL_LIST}"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    ; What the program keeps only to start faster.
    Delete "$LOCALAPPDATA\Quorvia\file-claims.json"
    RMDir "$LOCALAPPDATA\Quorvia"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd

Section /o "un.$(PREFERENCES_SECTION)" UninstallPreferencesSection
    SetShellVarContext current
    Delete "$APPDATA\Quorvia\config.json"
    RMDir "$APPDATA\Quorvia"
SectionEnd

Function un.onInit
    ${GetParameters} $0
    ClearErrors
    ${GetOptions} $0 "/PURGE" $1
    ${IfNot} ${Errors}
        SectionSetFlags ${UninstallPreferencesSection} ${SF_SELECTED}
    ${EndIf}
FunctionEnd
