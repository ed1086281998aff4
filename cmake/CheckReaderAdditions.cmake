# Run after a library or module of the program is linked (cmake -P, with NM and LIBRARY set):
# objects enter a repository through model::addFileObject or model::addOwnObject, which number
# an identifier another object holds; a library that calls Repository::addObject itself, under
# any helper's name, lets an identifier from a file put a new object in another's place. The
# build fails then.
execute_process(COMMAND "${NM}" -D --undefined-only "${LIBRARY}"
    OUTPUT_VARIABLE imports RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${NM} could not list the imports of ${LIBRARY}")
endif()
string(FIND "${imports}" "_ZN5model10Repository9addObjectEPNS_7ElementE" raw)
if(NOT raw EQUAL -1)
    get_filename_component(name "${LIBRARY}" NAME)
    message(FATAL_ERROR "${name} calls model::Repository::addObject: objects enter a "
        "repository through model::addFileObject or model::addOwnObject")
endif()
