#include "app/ProgramInfo.h"

#include "base/CategoryLoggers.h"

namespace quellix {

std::string ProgramInfoText() {
    std::string text = std::string(kProgramCaption) + " (build " QUELLIX_VERSION ")\n";
    text += "Category loggers:\n";
    for (const CategoryLogger* logger : AllCategoryLoggers())
        text += "  " + logger->Category() + (logger->Enabled() ? " (enabled)\n" : " (disabled)\n");
    return text;
}

} // namespace quellix
