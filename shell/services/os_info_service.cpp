/*
 * Reads the machine's facts with uname and renders them as a script that sets a frozen object.
 */
#include "os_info_service.hpp"

#include <sys/utsname.h>

namespace ridgeward::shell {

os_facts os_facts::of_this_machine() {
    os_facts facts;
    utsname names{};
    // If uname fails, arch and version stay empty.
    if (uname(&names) == 0) {
        facts.arch = names.machine;
        facts.version = names.release;
    }
    return facts;
}

std::string os_info_service::page_script() const {
    json os{{"platform", facts_.platform},
            {"family", facts_.family},
            {"arch", facts_.arch},
            {"version", facts_.version},
            {"exeExtension", facts_.exe_extension}};
    // The true escapes non-ASCII characters, so the script text stays ASCII.
    return "window.__RIDGEWARD__ = window.__RIDGEWARD__ || {}; window.__RIDGEWARD__.os = Object.freeze(" +
           os.dump(-1, ' ', true) + ");";
}

}  // namespace ridgeward::shell
