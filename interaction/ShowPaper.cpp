/*
 * Registers ShowPaper, which takes all its behaviour from Items.
 */
#include "interaction/ShowPaper.h"

#include "platform/ComponentRegistry.h"

ENG_REGISTER_COMPONENT(ShowPaper);
