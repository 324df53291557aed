/*
 * Registers Phone with the component registry; its override sits in the header.
 */
#include "interaction/Phone.h"

#include "platform/ComponentRegistry.h"

ENG_REGISTER_COMPONENT(Phone);
