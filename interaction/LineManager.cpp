/*
 * Registers LineManager with the component registry and defines nothing else.
 */
#include "interaction/LineManager.h"

#include "platform/ComponentRegistry.h"

ENG_REGISTER_COMPONENT(LineManager);
