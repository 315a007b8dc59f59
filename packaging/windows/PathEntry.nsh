; The installer's folder on a PATH and off it again, whatever the PATH's
; length. NSIS's own strings hold 1,023 characters (Debian's makensis:
; NSIS_MAX_STRLEN=1024) and read a longer value as empty; so the value is
; read, edited and written whole in memory of its size, through the
; registry calls themselves (System plug-in), its type kept.
;
; The entry stands behind the others, after a ';' of its own; a PATH that
; ends with ';' gets one behind the entry instead, so that taking the entry
; out (the entry and the ';' before it) gives back the PATH as it was, byte
; for byte. An entry already there (found without regard to case) is not
; added again. Where the value cannot be read as text, PATH is left as it
; is and the installer says why.
;
;   !insertmacro PathEntryAdd ROOT KEY ENTRY       ; $0: 1 added, 0 already there, -1 left alone
;   !insertmacro PathEntryRemove ROOT KEY ENTRY    ; $0: 1 taken out, 0 not there, -1 left alone
;
; ROOT is the key's handle (0x80000001 HKCU, 0x80000002 HKLM). Uses $0 to $9.

!include LogicLib.nsh

!define PATH_ENTRY_KEY_ACCESS 0x3 ; KEY_QUERY_VALUE | KEY_SET_VALUE
!define PATH_ENTRY_REG_SZ 1
!define PATH_ENTRY_REG_EXPAND_SZ 2
!define PATH_ENTRY_ERROR_FILE_NOT_FOUND 2

; Opens KEY and reads its Path into new memory as ";value;": $1 the key,
; $2 the value's type, $3 the memory, $4 the value's length in characters.
; $0 is -1 when it could not; the key is then closed and the memory freed.
!macro PathEntryRead ROOT KEY
  StrCpy $0 0
  StrCpy $3 0
  StrCpy $5 ${PATH_ENTRY_KEY_ACCESS}
  !if "${ARCH}" == "win64"
    IntOp $5 $5 | 0x100 ; KEY_WOW64_64KEY, the view SetRegView 64 gives
  !endif
  System::Call 'advapi32::RegOpenKeyExW(p ${ROOT}, w "${KEY}", i 0, i r5, *p .r1) i .r6'
  ${If} $6 != 0
    StrCpy $0 -1
  ${Else}
    StrCpy $2 ${PATH_ENTRY_REG_EXPAND_SZ}
    StrCpy $7 0
    System::Call 'advapi32::RegQueryValueExW(p r1, w "Path", p 0, *i .r2, p 0, *i .r7) i .r6'
    ${If} $6 == ${PATH_ENTRY_ERROR_FILE_NOT_FOUND}
      StrCpy $2 ${PATH_ENTRY_REG_EXPAND_SZ}
      StrCpy $7 0
    ${ElseIf} $6 != 0
      StrCpy $0 -1
    ${ElseIf} $2 != ${PATH_ENTRY_REG_SZ}
    ${AndIf} $2 != ${PATH_ENTRY_REG_EXPAND_SZ}
      StrCpy $0 -1
    ${EndIf}
  ${EndIf}
  ${If} $0 == 0
    ; Room for the value, the ';' on either side, the entry with its ';'
    ; and the terminators; the memory comes zeroed.
    StrLen $8 "$INSTDIR"
    IntOp $8 $8 + 8
    IntOp $8 $8 * 2
    IntOp $8 $8 + $7
    System::Alloc $8
    Pop $3
    ${If} $3 == 0
      StrCpy $0 -1
    ${ElseIf} $7 != 0
      IntOp $9 $3 + 2
      System::Call 'advapi32::RegQueryValueExW(p r1, w "Path", p 0, p 0, p r9, *i r7) i .r6'
      ${If} $6 != 0
        StrCpy $0 -1
      ${EndIf}
    ${EndIf}
  ${EndIf}
  ${If} $0 == 0
    System::Call '*$3(&i2 59)' ; ';'
    IntOp $9 $3 + 2
    System::Call 'kernel32::lstrlenW(p r9) i .r4'
    IntOp $9 $4 * 2
    IntOp $9 $9 + $3
    IntOp $9 $9 + 2
    System::Call '*$9(&i2 59)'
  ${Else}
    ${If} $3 != 0
      System::Free $3
    ${EndIf}
    System::Call 'advapi32::RegCloseKey(p r1)'
  ${EndIf}
!macroend

; Writes the text at $3 + 2 back as Path, of type $2 (deleted when empty),
; closes the key and frees the memory.
!macro PathEntryWrite
  IntOp $9 $3 + 2
  System::Call 'kernel32::lstrlenW(p r9) i .r4'
  ${If} $4 == 0
    System::Call 'advapi32::RegDeleteValueW(p r1, w "Path") i .r6'
  ${Else}
    IntOp $5 $4 + 1
    IntOp $5 $5 * 2
    System::Call 'advapi32::RegSetValueExW(p r1, w "Path", i 0, i r2, p r9, i r5) i .r6'
  ${EndIf}
  ${If} $6 != 0
    StrCpy $0 -1
  ${EndIf}
  System::Call 'advapi32::RegCloseKey(p r1)'
  System::Free $3
  ; Programs started afterwards get the new PATH.
  SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
!macroend

!macro PathEntryAdd ROOT KEY ENTRY
  !insertmacro PathEntryRead "${ROOT}" "${KEY}"
  ${If} $0 == 0
    System::Call 'shlwapi::StrStrIW(p r3, w ";${ENTRY};") p .r5'
    ; The ';' behind the value goes again: the entry comes there.
    IntOp $9 $4 * 2
    IntOp $9 $9 + $3
    IntOp $9 $9 + 2
    System::Call '*$9(&i2 0)'
    ${If} $5 != 0
      System::Call 'advapi32::RegCloseKey(p r1)'
      System::Free $3
    ${Else}
      StrCpy $0 1
      IntOp $9 $3 + 2
      ${If} $4 == 0
        System::Call 'kernel32::lstrcatW(p r9, w "${ENTRY}")'
      ${Else}
        IntOp $8 $9 - 2
        IntOp $7 $4 * 2
        IntOp $8 $8 + $7
        System::Call '*$8(&i2 .r7)'
        ${If} $7 == 59
          System::Call 'kernel32::lstrcatW(p r9, w "${ENTRY};")'
        ${Else}
          System::Call 'kernel32::lstrcatW(p r9, w ";${ENTRY}")'
        ${EndIf}
      ${EndIf}
      !insertmacro PathEntryWrite
    ${EndIf}
  ${EndIf}
  ${If} $0 == -1
    DetailPrint "$(PathEntryLeftAlone)"
    MessageBox MB_ICONEXCLAMATION "$(PathEntryLeftAlone)" /SD IDOK
  ${EndIf}
!macroend

!macro PathEntryRemove ROOT KEY ENTRY
  !insertmacro PathEntryRead "${ROOT}" "${KEY}"
  ${If} $0 == 0
    System::Call 'shlwapi::StrStrIW(p r3, w ";${ENTRY};") p .r5'
    ${If} $5 == 0
      System::Call 'advapi32::RegCloseKey(p r1)'
      System::Free $3
    ${Else}
      StrCpy $0 1
      ; The rest from the ';' behind the entry moves over ";ENTRY".
      StrLen $7 "${ENTRY}"
      IntOp $7 $7 + 1
      IntOp $7 $7 * 2
      IntOp $8 $5 + $7
      System::Call 'kernel32::lstrlenW(p r8) i .r7'
      IntOp $7 $7 + 1
      IntOp $7 $7 * 2
      System::Call 'kernel32::RtlMoveMemory(p r5, p r8, i r7)'
      ; Without the ';' on either side.
      System::Call 'kernel32::lstrlenW(p r3) i .r7'
      ${If} $7 < 2
        System::Call '*$3(&i2 0, &i2 0)'
      ${Else}
        IntOp $7 $7 - 1
        IntOp $7 $7 * 2
        IntOp $7 $7 + $3
        System::Call '*$7(&i2 0)'
      ${EndIf}
      !insertmacro PathEntryWrite
    ${EndIf}
  ${EndIf}
  ${If} $0 == -1
    DetailPrint "$(PathEntryLeftAlone)"
    MessageBox MB_ICONEXCLAMATION "$(PathEntryLeftAlone)" /SD IDOK
  ${EndIf}
!macroend
