; The per-user installer of Quorvia for Windows, built by makensis (cmake/windows_installer.cmake):
; no administrator rights, the program in %LOCALAPPDATA%\Programs\Quorvia, a Start-menu entry and an
; uninstaller listed among the user's installed applications. /S installs or uninstalls silently; the
; uninstaller's /PURGE also removes the preferences (%APPDATA%\Quorvia), which are otherwise kept.
;
; Defined on the command line: VERSION (x.y.z), FOLDER (the portable folder), ICON, WIZARD_PICTURE and
; HEADER_PICTURE (drawn from the icon by quorvia-icons), OUTFILE and UNINSTALL_LIST (the generated list of
; the folder's files, for the uninstaller).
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
!define MUI_WELCOMEFINISHPAGE_BITMAP "${WIZARD_PICTURE}"
!define MUI_UNWELCOMEFINISHPAGE_BITMAP "${WIZARD_PICTURE}"
!define MUI_HEADERIMAGE
!define MUI_HEADERIMAGE_RIGHT
!define MUI_HEADERIMAGE_BITMAP "${HEADER_PICTURE}"
!define MUI_HEADERIMAGE_UNBITMAP "${HEADER_PICTURE}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\quorvia.exe"
!define MUI_COMPONENTSPAGE_NODESC

; NSIS writes sizes with a decimal point and calls what an uninstaller frees "required": the pages say it
; themselves, the French way (SizeTexts below).
SpaceTexts none

!insertmacro MUI_PAGE_WELCOME
!define MUI_PAGE_CUSTOMFUNCTION_SHOW DirectoryShow
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!define MUI_COMPONENTSPAGE_TEXT_TOP "Quorvia va être supprimé de cet ordinateur. Vos préférences (thème, position et \
    affichage de l'overlay) sont gardées, sauf si vous cochez la case ci-dessous."
!define MUI_PAGE_CUSTOMFUNCTION_SHOW un.ComponentsShow
!insertmacro MUI_UNPAGE_COMPONENTS
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "French"

LangString PROGRAM_SECTION ${LANG_FRENCH} "Quorvia"
LangString PREFERENCES_SECTION ${LANG_FRENCH} "Supprimer aussi mes préférences"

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

; TENTHS_TEXT TENTHS OUT: a size in tenths of a megabyte as the French write it, with one decimal after
; a comma ("23,8 Mo", "1,2 Go"). SIZE_TEXT KB OUT: the same from kilobytes (sizes of files, well under the
; 200 Go at which ten times as many kilobytes would overflow NSIS's numbers).
!macro TENTHS_TEXT TENTHS OUT
    Push $R0
    Push $R1
    ${If} ${TENTHS} < 10240
        IntOp $R1 ${TENTHS} % 10
        IntOp $R0 ${TENTHS} / 10
        StrCpy ${OUT} "$R0,$R1 Mo"
    ${Else}
        IntOp $R1 ${TENTHS} / 1024
        IntOp $R1 $R1 % 10
        IntOp $R0 ${TENTHS} / 10240
        StrCpy ${OUT} "$R0,$R1 Go"
    ${EndIf}
    Pop $R1
    Pop $R0
!macroend

!macro SIZE_TEXT KB OUT
    IntOp ${KB} ${KB} * 10
    IntOp ${KB} ${KB} / 1024
    !insertmacro TENTHS_TEXT ${KB} ${OUT}
!macroend

; The size texts under the tree or the folder of the page shown: control 1023 of NSIS's pages for what is
; needed or freed, 1024 for what the drive has left.
!macro SET_PAGE_TEXT ID TEXT
    FindWindow $R2 "#32770" "" $HWNDPARENT
    GetDlgItem $R2 $R2 ${ID}
    ShowWindow $R2 ${SW_SHOW}
    SendMessage $R2 ${WM_SETTEXT} 0 "STR:${TEXT}"
!macroend

Function DirectoryShow
    Call SizeTexts
FunctionEnd

; Also called at each change of the folder typed or chosen.
Function .onVerifyInstDir
    Call SizeTexts
FunctionEnd

Function SizeTexts
    Push $R2
    Push $R3
    Push $R4
    SectionGetSize ${ProgramSection} $R3
    !insertmacro SIZE_TEXT $R3 $R4
    !insertmacro SET_PAGE_TEXT 1023 "Espace requis : $R4"
    ${GetRoot} "$INSTDIR" $R3
    ClearErrors
    ${DriveSpace} "$R3\" "/D=F /S=M" $R3
    ${IfNot} ${Errors}
        IntOp $R3 $R3 * 10
        !insertmacro TENTHS_TEXT $R3 $R4
        !insertmacro SET_PAGE_TEXT 1024 "Espace disponible : $R4"
    ${EndIf}
    Pop $R4
    Pop $R3
    Pop $R2
FunctionEnd

; What the uninstaller frees: the installed files, and the preferences when they go too.
Function un.ComponentsShow
    Call un.SizeTexts
FunctionEnd

Function un.onSelChange
    Call un.SizeTexts
FunctionEnd

Function un.SizeTexts
    Push $R2
    Push $R3
    Push $R4
    SectionGetSize ${UninstallProgramSection} $R3
    SectionGetFlags ${UninstallPreferencesSection} $R4
    IntOp $R4 $R4 & ${SF_SELECTED}
    ${If} $R4 <> 0
        SectionGetSize ${UninstallPreferencesSection} $R4
        IntOp $R3 $R3 + $R4
    ${EndIf}
    !insertmacro SIZE_TEXT $R3 $R4
    !insertmacro SET_PAGE_TEXT 1023 "Espace libéré : $R4"
    Pop $R4
    Pop $R3
    Pop $R2
FunctionEnd

Function un.onInit
    ${GetParameters} $0
    ClearErrors
    ${GetOptions} $0 "/PURGE" $1
    ${IfNot} ${Errors}
        SectionSetFlags ${UninstallPreferencesSection} ${SF_SELECTED}
    ${EndIf}
    ${un.GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    SectionSetSize ${UninstallProgramSection} $0
    ${un.GetSize} "$APPDATA\Quorvia" "/M=config.json /S=0K" $0 $1 $2
    SectionSetSize ${UninstallPreferencesSection} $0
FunctionEnd
