# What the Win32 host code links.

# System and window concerns: the per-user folders through the shell's known folders
# (SHGetKnownFolderPath in shell32, CoTaskMemFree in ole32, the FOLDERID_ constants in uuid);
# kernel32 comes by default.
target_link_libraries(tarn_platform PRIVATE shell32 ole32 uuid)
