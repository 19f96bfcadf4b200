; The Windows installer of Brekko Terrain Editor, made by scripts/windows with makensis:
;   makensis -DVERSION=1.1.0 -DFILES=PACKAGE_FOLDER -DICON=ICON.ico -DOUT=SETUP.exe installer.nsi
; For the current user without administrator rights (into %LOCALAPPDATA%\Programs), or for all users when
; run as administrator (into Program Files); /CurrentUser or /AllUsers chooses, /S installs silently.
; One folder holds the editor, brekko-track.exe, SDL2.dll, EGAVGA.BGI, LITT.CHR and README.txt; the Start
; menu gets "Brekko Terrain Editor", which starts the editor in the player's own tracks folder; .trk
; files open with the editor unless another program has them, which the player is asked about first.
; The uninstaller, in the system's list of programs, removes all of that and never a track.
Unicode true
Target amd64-unicode
ManifestDPIAware true
RequestExecutionLevel user
SetCompressor /SOLID lzma

!include LogicLib.nsh
!include FileFunc.nsh

!define NAME "Brekko Terrain Editor"
!define PROGID "BrekkoTerrain.Track"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\BrekkoTerrainEditor"
!define OWN_KEY "Software\Brekko Software\Brekko Terrain Editor"

Name "${NAME}"
OutFile "${OUT}"
Icon "${ICON}"
UninstallIcon "${ICON}"
BrandingText "${NAME} ${VERSION}"
VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "${NAME}"
VIAddVersionKey /LANG=1033 "FileDescription" "${NAME} setup"
VIAddVersionKey /LANG=1033 "CompanyName" "Brekko Software"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright 2026 Brekko Software"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Var allUsers

; All users when run as administrator, unless /CurrentUser says otherwise; /AllUsers without the rights
; is refused. Sets the folders, the registry root (SHCTX) and the default install folder.
!macro ChooseUsers un
Function ${un}ChooseUsers
  UserInfo::GetAccountType
  Pop $0
  StrCpy $allUsers 0
  ${If} $0 == "Admin"
    StrCpy $allUsers 1
  ${EndIf}
  ${GetParameters} $1
  ClearErrors
  ${GetOptions} $1 "/CurrentUser" $2
  ${IfNot} ${Errors}
    StrCpy $allUsers 0
  ${EndIf}
  ClearErrors
  ${GetOptions} $1 "/AllUsers" $2
  ${IfNot} ${Errors}
    ${If} $0 != "Admin"
      MessageBox MB_ICONSTOP "Installing for all users needs administrator rights." /SD IDOK
      SetErrorLevel 740
      Quit
    ${EndIf}
    StrCpy $allUsers 1
  ${EndIf}
  ${If} $allUsers == 1
    SetShellVarContext all
  ${Else}
    SetShellVarContext current
  ${EndIf}
FunctionEnd
!macroend
!insertmacro ChooseUsers ""
!insertmacro ChooseUsers "un."

Function .onInit
  Call ChooseUsers
  ${If} $INSTDIR == ""
    ${If} $allUsers == 1
      StrCpy $INSTDIR "$PROGRAMFILES64\${NAME}"
    ${Else}
      StrCpy $INSTDIR "$LOCALAPPDATA\Programs\${NAME}"
    ${EndIf}
  ${EndIf}
FunctionEnd

Section "Install"
  SetOutPath "$INSTDIR"
  File "${FILES}/brekko-terrain.exe"
  File "${FILES}/brekko-track.exe"
  File "${FILES}/SDL2.dll"
  File "${FILES}/EGAVGA.BGI"
  File "${FILES}/LITT.CHR"
  File "${FILES}/README.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; The editor works in the player's own tracks folder (Documents\Brekko Terrain\Tracks), made at need.
  CreateShortCut "$SMPROGRAMS\${NAME}.lnk" "$INSTDIR\brekko-terrain.exe" "--tracks" "$INSTDIR\brekko-terrain.exe" 0

  ; .trk: a ProgID of our own, offered for the type; the type's default only where no other program
  ; holds it, or where the player agrees (a silent install never takes it over).
  WriteRegStr SHCTX "Software\Classes\${PROGID}" "" "Racing track"
  WriteRegStr SHCTX "Software\Classes\${PROGID}\DefaultIcon" "" "$INSTDIR\brekko-terrain.exe,0"
  WriteRegStr SHCTX "Software\Classes\${PROGID}\shell\open\command" "" '"$INSTDIR\brekko-terrain.exe" "%1"'
  WriteRegStr SHCTX "Software\Classes\.trk\OpenWithProgids" "${PROGID}" ""
  ; Who opens .trk files now: the user's own choice first, then the machine's.
  ReadRegStr $0 HKCU "Software\Classes\.trk" ""
  ${If} $0 == ""
    ReadRegStr $0 HKLM "Software\Classes\.trk" ""
  ${EndIf}
  ${If} $0 == ""
  ${OrIf} $0 == "${PROGID}"
    WriteRegStr SHCTX "Software\Classes\.trk" "" "${PROGID}"
  ${Else}
    MessageBox MB_YESNO|MB_ICONQUESTION "Track files (.trk) are now opened with another program ($0).$\r$\nOpen them with ${NAME} instead?" /SD IDNO IDNO keepOther
    WriteRegStr SHCTX "Software\Classes\.trk" "" "${PROGID}"
    WriteRegStr SHCTX "${OWN_KEY}" "PreviousTrackProgram" "$0"
  keepOther:
  ${EndIf}
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'

  ; In the system's list of programs.
  ${If} $allUsers == 1
    StrCpy $1 "/AllUsers"
  ${Else}
    StrCpy $1 "/CurrentUser"
  ${EndIf}
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${NAME}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "Brekko Software"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\brekko-terrain.exe,0"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe" $1'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" $1 /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $2 $3 $4
  IntFmt $2 "0x%08X" $2
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" "$2"
SectionEnd

Function un.onInit
  Call un.ChooseUsers
FunctionEnd

Section "Uninstall"
  ; The files the installer put there, by name: anything else in the folder (a track saved there, say)
  ; stays, and so does the folder then.
  Delete "$INSTDIR\brekko-terrain.exe"
  Delete "$INSTDIR\brekko-track.exe"
  Delete "$INSTDIR\SDL2.dll"
  Delete "$INSTDIR\EGAVGA.BGI"
  Delete "$INSTDIR\LITT.CHR"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\${NAME}.lnk"

  ; The type goes back to the program that had it, or to none.
  ReadRegStr $0 SHCTX "Software\Classes\.trk" ""
  ReadRegStr $1 SHCTX "${OWN_KEY}" "PreviousTrackProgram"
  ${If} $0 == "${PROGID}"
    ${If} $1 != ""
      WriteRegStr SHCTX "Software\Classes\.trk" "" "$1"
    ${Else}
      DeleteRegValue SHCTX "Software\Classes\.trk" ""
    ${EndIf}
  ${EndIf}
  DeleteRegValue SHCTX "Software\Classes\.trk\OpenWithProgids" "${PROGID}"
  DeleteRegKey /ifempty SHCTX "Software\Classes\.trk\OpenWithProgids"
  DeleteRegKey /ifempty SHCTX "Software\Classes\.trk"
  DeleteRegKey SHCTX "Software\Classes\${PROGID}"
  DeleteRegKey SHCTX "${OWN_KEY}"
  DeleteRegKey /ifempty SHCTX "Software\Brekko Software"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd
