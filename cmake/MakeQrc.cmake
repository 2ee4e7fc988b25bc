# Writes a Qt resource list of every file under ROOT, served under the prefix /web.
file(GLOB_RECURSE files RELATIVE ${ROOT} ${ROOT}/*)
list(SORT files)
set(content "<!DOCTYPE RCC><RCC version=\"1.0\">\n<qresource prefix=\"/web\">\n")
foreach(f IN LISTS files)
  string(APPEND content "  <file alias=\"${f}\">${ROOT}/${f}</file>\n")
endforeach()
string(APPEND content "</qresource>\n</RCC>\n")
file(WRITE ${OUT} "${content}")
