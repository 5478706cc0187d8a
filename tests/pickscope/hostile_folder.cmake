# Fills WORK_DIR/heroes with one good portrait and, by SHAPE, a symbolic link
# to itself ("loop"), a copy under a name that is not valid UTF-8
# ("not_utf8"), or files and folders that are no portraits ("other_files");
# or makes WORK_DIR/hashes.json a FIFO ("fifo"). Made at test time: links,
# FIFOs and such names do not travel well in a repository.
set(heroes "${WORK_DIR}/heroes")
file(MAKE_DIRECTORY "${heroes}")
file(COPY_FILE "${CMAKE_CURRENT_LIST_DIR}/data/mixed_heroes/dusk-owl.png" "${heroes}/dusk-owl.png")
if(SHAPE STREQUAL "loop")
  file(CREATE_LINK loop.png "${heroes}/loop.png" SYMBOLIC)
elseif(SHAPE STREQUAL "not_utf8")
  # CMake strings cannot spell the byte 0xFF; printf can.
  execute_process(COMMAND sh -c "cp dusk-owl.png \"$(printf 'x\\377.png')\"" WORKING_DIRECTORY "${heroes}"
    COMMAND_ERROR_IS_FATAL ANY)
elseif(SHAPE STREQUAL "fifo")
  execute_process(COMMAND mkfifo hashes.json WORKING_DIRECTORY "${WORK_DIR}" COMMAND_ERROR_IS_FATAL ANY)
elseif(SHAPE STREQUAL "other_files")
  file(WRITE "${heroes}/notes.txt" "not a picture\n")
  file(COPY_FILE "${heroes}/dusk-owl.png" "${heroes}/ash.jpg")
  file(MAKE_DIRECTORY "${heroes}/old" "${heroes}/old.png")
endif()
