# The direction of the layers, tried: for every layer, one header of every layer is included
# with the include path that layer's own sources are compiled with. It must compile when the
# other layer lies below (or is the layer itself), and fail for want of the file otherwise.
# Each layer: its library, a header of it, and the layers it may include, itself apart.
set(_layers platform headless sdl settings table screens content app)
set(_platform mz_platform platform/Engine.h)
set(_headless mz_headless platform/headless/HeadlessHost.h platform)
set(_sdl mz_sdl platform/sdl/SdlApp.h platform)
set(_settings mz_settings settings/Chiavi.h platform)
set(_table mz_table table/Carta.h platform settings)
set(_screens mz_screens screens/Menu.h platform settings table)
set(_content mz_content content/Contenuto.h platform settings table screens)
set(_app mz_app app/runner/Options.h platform headless settings table screens content)

foreach(layer ${_layers})
  list(GET _${layer} 0 target)
  set(below ${_${layer}})
  list(REMOVE_AT below 0 1)
  set(cases "")
  foreach(other ${_layers})
    list(GET _${other} 1 header)
    if(other STREQUAL layer OR other IN_LIST below)
      list(APPEND cases "${header}=yes")
    else()
      list(APPEND cases "${header}=no")
    endif()
  endforeach()
  string(REPLACE ";" "," cases "${cases}")
  add_test(NAME layers_${layer}
           COMMAND ${CMAKE_COMMAND} -DCXX=${CMAKE_CXX_COMPILER} -DLAYER=${layer}
                   "-DINCLUDES=$<JOIN:$<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>,|>"
                   -DCASES=${cases} -DOUT=${CMAKE_BINARY_DIR}/layers-probe/${layer}
                   -P ${CMAKE_SOURCE_DIR}/tests/layers/Includes.cmake)
endforeach()
