; The install mode, for the current user or for all users, chosen on a page
; of the installer's own: MultiUser.nsh's page shows only to an elevated
; installer, and the installer runs as its caller. All users chosen there,
; or /AllUsers, without an administrator's rights starts the installer (or
; the uninstaller) again elevated, Windows asking, and ends this one; the
; elevated one, told /ModeChosen, skips the pages before the directory.
; Needs MultiUser.nsh, MUI2.nsh, nsDialogs.nsh, FileFunc.nsh, LogicLib.nsh
; and the language strings NoElevation and RunSorbelt.

Var ModeChosen
Var AllUsersButton

; Whether $R1 (an account type of UserInfo) may install for all users.
!macro MayInstallForAllUsers
  ${If} $R1 == "Admin"
  ${OrIf} $R1 == "Power"
    StrCpy $R1 1
  ${Else}
    StrCpy $R1 0
  ${EndIf}
!macroend

; In .onInit and un.onInit, before MULTIUSER_INIT.
!macro ElevateForAllUsers UN
  ${${UN}GetParameters} $R0
  ClearErrors
  ${${UN}GetOptions} $R0 "/ModeChosen" $R1
  ${IfNot} ${Errors}
    StrCpy $ModeChosen 1
  ${EndIf}
  ClearErrors
  ${${UN}GetOptions} $R0 "/AllUsers" $R1
  ${IfNot} ${Errors}
    UserInfo::GetAccountType
    Pop $R1
    !insertmacro MayInstallForAllUsers
    ${If} $R1 == 0
      ; The uninstaller runs from a copy of itself in a temporary folder; the
      ; elevated copy is told the folder to uninstall, as this one was.
      !if "${UN}" == "un."
        StrCpy $R0 "$R0 _?=$INSTDIR"
      !endif
      ClearErrors
      ExecShellWait "runas" "$EXEPATH" "$R0"
      ${If} ${Errors}
        MessageBox MB_ICONSTOP "$(NoElevation)" /SD IDOK
        SetErrorLevel 740 ; ERROR_ELEVATION_REQUIRED
      ${EndIf}
      Quit
    ${EndIf}
  ${EndIf}
!macroend

Function SkipWhenModeChosen
  ${If} $ModeChosen == 1
    Abort
  ${EndIf}
FunctionEnd

Function InstallModePage
  Call SkipWhenModeChosen
  !insertmacro MUI_HEADER_TEXT "$(MULTIUSER_TEXT_INSTALLMODE_TITLE)" "$(MULTIUSER_TEXT_INSTALLMODE_SUBTITLE)"
  nsDialogs::Create 1018
  Pop $R0
  ${NSD_CreateLabel} 0 2u 100% 42u "$(MULTIUSER_INNERTEXT_INSTALLMODE_TOP)"
  Pop $R0
  ${NSD_CreateRadioButton} 15u 50u -15u 10u "$(MULTIUSER_INNERTEXT_INSTALLMODE_ALLUSERS)"
  Pop $AllUsersButton
  ${NSD_CreateRadioButton} 15u 70u -15u 10u "$(MULTIUSER_INNERTEXT_INSTALLMODE_CURRENTUSER)"
  Pop $R0
  ${If} $MultiUser.InstallMode == "AllUsers"
    ${NSD_Check} $AllUsersButton
  ${Else}
    ${NSD_Check} $R0
  ${EndIf}
  nsDialogs::Show
FunctionEnd

Function InstallModePageLeave
  ${NSD_GetState} $AllUsersButton $R0
  ${If} $R0 != ${BST_CHECKED}
    Call MultiUser.InstallMode.CurrentUser
    Return
  ${EndIf}
  StrCpy $R1 $MultiUser.Privileges
  !insertmacro MayInstallForAllUsers
  ${If} $R1 == 1
    Call MultiUser.InstallMode.AllUsers
    Return
  ${EndIf}
  ${GetParameters} $R0
  ClearErrors
  ExecShell "runas" "$EXEPATH" "$R0 /AllUsers /ModeChosen"
  ${If} ${Errors}
    MessageBox MB_ICONEXCLAMATION "$(NoElevation)"
    Abort
  ${EndIf}
  Quit
FunctionEnd

; The finish page's "Sorbelt starten": an elevated installer would start it
; elevated too, so for all users Explorer starts it, as the user.
Function RunSorbelt
  ${If} $MultiUser.InstallMode == "AllUsers"
    Exec '"$WINDIR\explorer.exe" "$INSTDIR\sorbelt.exe"'
  ${Else}
    Exec '"$INSTDIR\sorbelt.exe"'
  ${EndIf}
FunctionEnd
