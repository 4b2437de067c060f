# Run by cpack after it has staged the install tree: adds what a Debian
# package carries beyond the install rules, which a plain `cmake --install`
# does not want (compressed manual pages, the changelog, the override), and
# moves zsh's completions to where Debian's zsh looks for a package's.
set(root ${CPACK_TEMPORARY_DIRECTORY}/usr/share)
set(packaging ${CMAKE_CURRENT_LIST_DIR})

function(gzip_into source target)
  execute_process(COMMAND gzip -9nc ${source} OUTPUT_FILE ${target} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip ${source}: ${status}")
  endif()
  file(CHMOD ${target} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endfunction()

file(GLOB pages ${root}/man/man1/*.1)
foreach(page ${pages})
  gzip_into(${page} ${page}.gz)
  file(REMOVE ${page})
endforeach()

file(RENAME ${root}/zsh/site-functions ${root}/zsh/vendor-completions)

file(MAKE_DIRECTORY ${root}/doc/nivex ${root}/lintian/overrides)
gzip_into(${packaging}/changelog ${root}/doc/nivex/changelog.gz)
file(COPY_FILE ${packaging}/copyright ${root}/doc/nivex/copyright)
file(COPY_FILE ${packaging}/lintian-overrides ${root}/lintian/overrides/nivex)
