# Run by CPack after it has installed the files to pack and before it packs them: the manual pages and
# the changelog gzipped as Debian's packages hold them (-n: no name or time inside, so that the same
# source packs the same bytes), and no cache of the desktop's MIME or menu databases, which each system
# makes itself.
set(staged "${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
file(GLOB_RECURSE files LIST_DIRECTORIES false "${staged}/*")
set(pages ${files})
list(FILTER pages INCLUDE REGEX "/man/man[1-9]/[^/]+\\.[1-9]$|/doc/brekko-terrain/changelog$")
foreach(page ${pages})
  execute_process(COMMAND gzip -9nf "${page}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip failed on ${page}")
  endif()
endforeach()
set(caches ${files})
list(FILTER caches INCLUDE REGEX "/applications/mimeinfo\\.cache$|/mime/[^/]+$")
file(GLOB_RECURSE mimeFolders LIST_DIRECTORIES true "${staged}/*")
list(FILTER mimeFolders INCLUDE REGEX "/mime/[^/]+$")
list(FILTER mimeFolders EXCLUDE REGEX "/mime/packages$")
if(caches OR mimeFolders)
  file(REMOVE_RECURSE ${caches} ${mimeFolders})
endif()
