/*
 * Registers the component, whose data and field list are in the header.
 */
#include "interaction/ChangeTextMap2.h"

#include "platform/ComponentRegistry.h"

ENG_REGISTER_COMPONENT(ChangeTextMap2);
