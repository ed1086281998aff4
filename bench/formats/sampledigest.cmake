# What adding each sample file to a project made and what each export of it wrote, one line
# per import and per export, for comparing two builds (scripts/sample-digest.sh). Its own file,
# so that the script can add it to the tree of an older commit.
add_executable(sampleDigest ${CMAKE_CURRENT_LIST_DIR}/sampledigest.cpp)
velmar_target_defaults(sampleDigest)
target_link_libraries(sampleDigest PRIVATE navigator datamodelZri datamodelZr2 domainBim
    domainGeometry3D model basicGui basic Qt5::Widgets)
velmar_link_allocator(sampleDigest)
