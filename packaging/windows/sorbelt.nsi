; The Windows installer of Sorbelt: sorbelt.exe and sorbelt-cli.exe for the
; current user or for all users, a Start-menu entry, the .kon association
; (a double-click opens the dialog on the file) and an uninstaller that
; removes exactly what the installer added.
;
; makensis -DVERSION=1.0.0 -DARCH=win64 -DBINDIR=<folder with the .exe files>
;          -DDOCDIR=<folder with README.txt and LICENSE.txt> -DOUTFILE=<installer.exe>
;          sorbelt.nsi
;
; The optional section "sorbelt-cli on PATH" adds the folder to the PATH of
; the install mode (the user's or the machine's); the uninstaller takes out
; just that entry again.
;
; Silent: installer /S [/CurrentUser | /AllUsers] [/PATH] [/D=folder],
; uninstaller /S.
;
; The installer runs as its caller (asInvoker): a per-user install needs no
; elevation. All users chosen on the mode page, or /AllUsers, without an
; administrator's rights starts the installer again elevated (Windows asks),
; with the mode chosen; the uninstaller of an all-users install does the
; same.

Unicode true
SetCompressor /SOLID lzma
ManifestDPIAware true

!define PRODUCT "Sorbelt"
!define PUBLISHER "The Sorbelt authors"
!define PROGID "Sorbelt.Konstruktion"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Sorbelt"
!define USER_ENVIRONMENT "Environment"
!define MACHINE_ENVIRONMENT "SYSTEM\CurrentControlSet\Control\Session Manager\Environment"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"

; MultiUser.nsh knows the two modes only with the level "Highest", whose
; manifest asks every administrator for elevation: its manifest level is
; set back to the caller's below, and the mode page is the installer's own.
!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_INSTALLMODE_DEFAULT_CURRENTUSER
!define MULTIUSER_INSTALLMODEPAGE ; its texts in the language files
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_INSTALLMODE_INSTDIR "${PRODUCT}"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_VALUENAME "InstallLocation"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_VALUENAME "InstallLocation"
!if "${ARCH}" == "win64"
  !define MULTIUSER_USE_PROGRAMFILES64
!endif
!include MultiUser.nsh
RequestExecutionLevel user
!include MUI2.nsh
!include nsDialogs.nsh
!include x64.nsh
!include FileFunc.nsh
!include Sections.nsh
!include "${__FILEDIR__}\PathEntry.nsh"
!include "${__FILEDIR__}\InstallMode.nsh"

!define MUI_ICON "${BINDIR}\sorbelt.ico"
!define MUI_UNICON "${BINDIR}\sorbelt.ico"
; Started again elevated for all users, it begins at the directory page.
!define MUI_PAGE_CUSTOMFUNCTION_PRE SkipWhenModeChosen
!insertmacro MUI_PAGE_LICENSE "${DOCDIR}\LICENSE.txt"
Page custom InstallModePage InstallModePageLeave
!insertmacro MUI_PAGE_DIRECTORY
!define MUI_COMPONENTSPAGE_SMALLDESC
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "$(RunSorbelt)"
!define MUI_FINISHPAGE_RUN_FUNCTION RunSorbelt
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
; German first: the language of a Windows that is neither.
!insertmacro MUI_LANGUAGE "German"
!insertmacro MUI_LANGUAGE "English"

LangString PathEntryLeftAlone ${LANG_GERMAN} "PATH blieb, wie er war: sein Wert ist nicht als Text zu lesen oder zu schreiben."
LangString PathEntryLeftAlone ${LANG_ENGLISH} "PATH was left as it was: its value cannot be read or written as text."
LangString OnlyWin64 ${LANG_GERMAN} "Dieses Setup ist für 64-Bit-Windows."
LangString OnlyWin64 ${LANG_ENGLISH} "This setup is for 64-bit Windows."
LangString NoElevation ${LANG_GERMAN} "Für alle Benutzer braucht die Installation Administratorrechte; sie wurden nicht gegeben."
LangString NoElevation ${LANG_ENGLISH} "Installing for all users needs an administrator's rights; they were not given."
LangString RunSorbelt ${LANG_GERMAN} "Sorbelt starten"
LangString RunSorbelt ${LANG_ENGLISH} "Start Sorbelt"
LangString SecProgramsName ${LANG_GERMAN} "Sorbelt"
LangString SecProgramsName ${LANG_ENGLISH} "Sorbelt"
LangString SecProgramsText ${LANG_GERMAN} "Der Dialog sorbelt.exe und sorbelt-cli.exe, ein Eintrag im Startmenü, .kon-Dateien öffnen sich mit Sorbelt."
LangString SecProgramsText ${LANG_ENGLISH} "The dialog sorbelt.exe and sorbelt-cli.exe, a Start-menu entry, .kon files open in Sorbelt."
LangString SecPathName ${LANG_GERMAN} "sorbelt-cli im PATH"
LangString SecPathName ${LANG_ENGLISH} "sorbelt-cli on PATH"
LangString SecPathText ${LANG_GERMAN} "Der Ordner kommt in den PATH, so dass sorbelt-cli in jeder Konsole ohne Pfad startet."
LangString SecPathText ${LANG_ENGLISH} "The folder goes on PATH, so that sorbelt-cli starts in any console without its path."

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=${LANG_GERMAN} "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=${LANG_GERMAN} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_GERMAN} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_GERMAN} "FileDescription" "${PRODUCT} ${VERSION} Setup"
VIAddVersionKey /LANG=${LANG_GERMAN} "LegalCopyright" "Copyright (c) 2026 ${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_GERMAN} "CompanyName" "${PUBLISHER}"

Function .onInit
  !if "${ARCH}" == "win64"
    ${IfNot} ${RunningX64}
      MessageBox MB_ICONSTOP "$(OnlyWin64)" /SD IDOK
      Abort
    ${EndIf}
    SetRegView 64
  !endif
  !insertmacro ElevateForAllUsers ""
  !insertmacro MULTIUSER_INIT
  Call SelectPathFromCommandLine
FunctionEnd

Function un.onInit
  !if "${ARCH}" == "win64"
    SetRegView 64
  !endif
  !insertmacro ElevateForAllUsers "un."
  !insertmacro MULTIUSER_UNINIT
FunctionEnd

Section "$(SecProgramsName)" SecPrograms
  SectionIn RO
  SetOutPath "$INSTDIR"
  File "${BINDIR}\sorbelt.exe"
  File "${BINDIR}\sorbelt-cli.exe"
  File "${DOCDIR}\README.txt"
  File "${DOCDIR}\LICENSE.txt"
  WriteUninstaller "$INSTDIR\Uninstall.exe"

  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\sorbelt.exe"

  ; The association, in the classes of the chosen install mode (SHCTX is
  ; HKCU or HKLM). A .kon class of another program is kept to be given back.
  ReadRegStr $0 SHCTX "Software\Classes\.kon" ""
  ${If} $0 != ""
  ${AndIf} $0 != "${PROGID}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "PreviousKonClass" "$0"
  ${EndIf}
  WriteRegStr SHCTX "Software\Classes\.kon" "" "${PROGID}"
  WriteRegStr SHCTX "Software\Classes\${PROGID}" "" "Konstruktion"
  WriteRegStr SHCTX "Software\Classes\${PROGID}\DefaultIcon" "" "$INSTDIR\sorbelt.exe,0"
  WriteRegStr SHCTX "Software\Classes\${PROGID}\shell\open\command" "" '"$INSTDIR\sorbelt.exe" "%1"'

  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\sorbelt.exe,0"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe" /$MultiUser.InstallMode'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S /$MultiUser.InstallMode'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
  ; In KiB, as "Apps & features" shows it.
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $0

  ; SHCNE_ASSOCCHANGED: Explorer shows the new icon and action at once.
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd

; The PATH of the install mode: $R1 the root key's handle, $R0 the key.
!macro EnvironmentKey
  ${If} $MultiUser.InstallMode == "AllUsers"
    StrCpy $R1 0x80000002
    StrCpy $R0 "${MACHINE_ENVIRONMENT}"
  ${Else}
    StrCpy $R1 0x80000001
    StrCpy $R0 "${USER_ENVIRONMENT}"
  ${EndIf}
!macroend

Section /o "$(SecPathName)" SecPath
  !insertmacro EnvironmentKey
  !insertmacro PathEntryAdd $R1 $R0 $INSTDIR
  ; An entry already there is the installer's own only when an earlier
  ; install of it added it.
  ${If} $0 == 1
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "AddedToPath" 1
  ${EndIf}
SectionEnd

; /PATH on the command line selects the PATH section, also for /S.
Function SelectPathFromCommandLine
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/PATH" $1
  ${IfNot} ${Errors}
    !insertmacro SelectSection ${SecPath}
  ${EndIf}
FunctionEnd

!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${SecPrograms} "$(SecProgramsText)"
  !insertmacro MUI_DESCRIPTION_TEXT ${SecPath} "$(SecPathText)"
!insertmacro MUI_FUNCTION_DESCRIPTION_END

Section "Uninstall"
  Delete "$INSTDIR\sorbelt.exe"
  Delete "$INSTDIR\sorbelt-cli.exe"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\Uninstall.exe"
  ; Only when empty: files the user put there stay.
  RMDir "$INSTDIR"

  Delete "$SMPROGRAMS\${PRODUCT}.lnk"

  ; .kon goes back to the class it had, or loses only what was added.
  ReadRegStr $0 SHCTX "Software\Classes\.kon" ""
  ${If} $0 == "${PROGID}"
    ReadRegStr $1 SHCTX "${UNINSTALL_KEY}" "PreviousKonClass"
    ${If} $1 != ""
      WriteRegStr SHCTX "Software\Classes\.kon" "" "$1"
    ${Else}
      DeleteRegValue SHCTX "Software\Classes\.kon" ""
      DeleteRegKey /ifempty SHCTX "Software\Classes\.kon"
    ${EndIf}
  ${EndIf}
  DeleteRegKey SHCTX "Software\Classes\${PROGID}"

  ; Only the entry the installer added leaves PATH; a PATH that held
  ; nothing else goes with it.
  ReadRegDWORD $0 SHCTX "${UNINSTALL_KEY}" "AddedToPath"
  ${If} $0 == 1
    !insertmacro EnvironmentKey
    !insertmacro PathEntryRemove $R1 $R0 $INSTDIR
  ${EndIf}
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"

  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd
