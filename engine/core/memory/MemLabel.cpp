#include "engine/core/memory/MemLabel.h"

static const char* const kLabelNames[] = {
#define REDER_MEM_LABEL_NAME(name, text) text,
    REDER_BUILTIN_MEM_LABELS(REDER_MEM_LABEL_NAME)
#undef REDER_MEM_LABEL_NAME
};

const char* GetMemLabelName(MemLabelId label)
{
    return label.identifier >= 0 && label.identifier < kMemLabelCount ? kLabelNames[label.identifier] : "Custom";
}
