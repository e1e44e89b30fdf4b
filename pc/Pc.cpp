/*
 * Registers the three parts one by one, so a single object may serve as all.
 */
#include "pc/Pc.h"

namespace lv {

void installPc(PcFiles& files, PcScreen& screen, PcInput& input) {
    installFiles(files);
    installScreen(screen);
    installInput(input);
}

}  // namespace lv
