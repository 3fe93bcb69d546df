# The folder tree the end-to-end cases list, made afresh in ${ROOT}: drive C
# with a map folder (upper- and lower-case names, a long name with an 8.3
# alias, a read-only file, hidden files and folders, a folder with an
# extension), drive B with a few files, and drive D with nothing matching.
# Sizes and times are fixed, times in UTC (the cases run with TZ=UTC).

function(tree_file path size stamp)
  string(REPEAT "x" ${size} content)
  file(WRITE "${ROOT}/${path}" "${content}")
  tree_stamp("${path}" "${stamp}")
endfunction()

function(tree_stamp path stamp)
  execute_process(COMMAND touch -d "${stamp} UTC" "${ROOT}/${path}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "touch ${path} failed")
  endif()
endfunction()

file(REMOVE_RECURSE "${ROOT}")
file(MAKE_DIRECTORY "${ROOT}/C/maps/sub" "${ROOT}/C/maps/old.dir" "${ROOT}/C/maps/.git" "${ROOT}/B" "${ROOT}/D")

tree_file(C/top.kom 10 "2020-02-29 23:59:00")
tree_file(C/maps/alpha.kom 2048 "1993-03-05 14:07:00")
tree_file(C/maps/Beta.KOM 100 "1994-12-31 12:30:00")
tree_file(C/maps/gamma.kom 5 "2001-07-04 00:05:00")
tree_file(C/maps/delta.kom 77777 "1999-01-15 13:00:00")
tree_file(C/maps/longfilename.kom 300 "1995-06-01 09:15:00")
tree_file(C/maps/.secret.kom 1 "1995-06-01 09:15:00")
tree_file(C/maps/notes.txt 42 "1996-08-08 08:08:00")
tree_file(C/maps/readme 7 "1996-08-08 08:08:00")
tree_file(C/maps/sub/deep.kom 1234 "1997-02-02 11:11:00")
tree_file(C/maps/old.dir/inner.kom 64 "1998-03-03 03:03:00")
tree_file(C/maps/.git/config 3 "1998-03-03 03:03:00")
tree_file(B/one.kom 1 "2000-01-01 00:00:00")
tree_file(B/two.txt 2 "2000-01-01 00:00:00")
tree_file(D/notes.txt 3 "2000-01-01 00:00:00")
file(CHMOD "${ROOT}/C/maps/gamma.kom" PERMISSIONS OWNER_READ GROUP_READ WORLD_READ)

# Folders last: adding their files changed their times.
tree_stamp(C/maps/sub "1997-02-02 11:11:00")
foreach(dir C/maps/old.dir C/maps/.git C/maps C B D)
  tree_stamp(${dir} "1996-01-01 10:00:00")
endforeach()
