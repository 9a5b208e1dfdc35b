# Build habits shared by every target of our own code.
function(korv_our_target target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror)
    target_compile_definitions(${target} PRIVATE
        QT_NO_CAST_FROM_ASCII
        QT_NO_CAST_TO_ASCII
        QT_DISABLE_DEPRECATED_BEFORE=0x060400)
endfunction()

# Adds the units of one src/ folder to their layer: F-units and the Main* units are windows
# (korv_gui), every other unit belongs to korv_core.
function(korv_add_units)
    foreach(file IN LISTS ARGN)
        get_filename_component(unit ${file} NAME_WE)
        if(unit MATCHES "^(F[A-Z]|Main)")
            if(NOT KORV_CORE_ONLY)
                target_sources(korv_gui PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/${file})
            endif()
        else()
            target_sources(korv_core PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/${file})
        endif()
    endforeach()
endfunction()
