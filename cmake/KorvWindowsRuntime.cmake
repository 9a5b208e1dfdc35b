# What a Windows program of ours needs beside it: the DLLs it links (Qt, OpenSSL, hidapi,
# qrencode, the MinGW runtime) and the Qt plugins it loads. The build folder gets them all, the
# installer the ones of korv.exe and korv-cli.exe (packaging/windows).

get_filename_component(KORV_WIN64_PREFIX "${Qt6_DIR}/../../.." ABSOLUTE)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++-6.dll
                OUTPUT_VARIABLE korv_libstdcxx OUTPUT_STRIP_TRAILING_WHITESPACE)
get_filename_component(korv_mingw_runtime "${korv_libstdcxx}" DIRECTORY)
find_file(KORV_WINPTHREAD_DLL libwinpthread-1.dll
          PATHS /usr/x86_64-w64-mingw32/lib NO_DEFAULT_PATH REQUIRED)

set(KORV_WINDOWS_DLLS
    ${korv_mingw_runtime}/libstdc++-6.dll
    ${korv_mingw_runtime}/libgcc_s_seh-1.dll
    ${KORV_WINPTHREAD_DLL}
    ${KORV_WIN64_PREFIX}/bin/libcrypto-3-x64.dll
    ${KORV_WIN64_PREFIX}/bin/libhidapi.dll
    ${KORV_WIN64_PREFIX}/lib/libqrencode.dll)
foreach(module Core Gui Widgets PrintSupport Network SerialPort Multimedia HttpServer WebSockets)
    list(APPEND KORV_WINDOWS_DLLS ${KORV_WIN64_PREFIX}/bin/Qt6${module}.dll)
endforeach()

# Plugins, by the folder Qt looks for them in beside the program: the screen, the native look,
# JPEG car photos, sound through Media Foundation, HTTPS for the update check.
set(KORV_WINDOWS_PLUGINS
    platforms/qwindows.dll
    styles/qwindowsvistastyle.dll
    imageformats/qjpeg.dll
    multimedia/windowsmediaplugin.dll
    tls/qschannelbackend.dll)

# Qt's own words (the standard buttons' Yes, No, Cancel) in French and Spanish: the host's Qt has
# them, of the same version; the program reads them from "translations" beside it.
set(KORV_WINDOWS_TRANSLATIONS)
foreach(code fr es)
    find_file(KORV_QTBASE_${code} qtbase_${code}.qm PATHS /usr/share/qt6/translations
              NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
    list(APPEND KORV_WINDOWS_TRANSLATIONS ${KORV_QTBASE_${code}})
endforeach()

# The tests draw offscreen and drive windows with Qt Test.
set(korv_test_runtime ${KORV_WIN64_PREFIX}/bin/Qt6Test.dll)
set(korv_test_plugins platforms/qoffscreen.dll)

set(korv_runtime_commands)
foreach(dll IN LISTS KORV_WINDOWS_DLLS korv_test_runtime)
    list(APPEND korv_runtime_commands
         COMMAND ${CMAKE_COMMAND} -E copy_if_different ${dll} ${CMAKE_BINARY_DIR})
endforeach()
foreach(plugin IN LISTS KORV_WINDOWS_PLUGINS korv_test_plugins)
    get_filename_component(folder ${plugin} DIRECTORY)
    list(APPEND korv_runtime_commands
         COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/${folder}
         COMMAND ${CMAKE_COMMAND} -E copy_if_different
                 ${KORV_WIN64_PREFIX}/plugins/${plugin} ${CMAKE_BINARY_DIR}/${folder})
endforeach()
list(APPEND korv_runtime_commands
     COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/translations
     COMMAND ${CMAKE_COMMAND} -E copy_if_different ${KORV_WINDOWS_TRANSLATIONS}
             ${CMAKE_BINARY_DIR}/translations)
add_custom_target(korv_windows_runtime ALL ${korv_runtime_commands}
    COMMENT "Copying the DLLs and Qt plugins beside the Windows programs")

# The icon and version resource of a Windows program of ours.
enable_language(RC)
function(korv_windows_resources target description)
    set(KORV_ICON ${CMAKE_SOURCE_DIR}/packaging/windows/korv.ico)
    set(KORV_PROGRAM ${target})
    set(KORV_DESCRIPTION ${description})
    configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/korv.rc.in
                   ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc @ONLY)
    target_sources(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
endfunction()
