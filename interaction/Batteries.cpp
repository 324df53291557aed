/*
 * Registers the battery, which behaves as Items does except for MoveDoor().
 */
#include "interaction/Batteries.h"

#include "platform/ComponentRegistry.h"

ENG_REGISTER_COMPONENT(Batteries);
