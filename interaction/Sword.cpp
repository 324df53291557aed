/*
 * Registers Sword, which takes all its behaviour from Items.
 */
#include "interaction/Sword.h"

#include "platform/ComponentRegistry.h"

ENG_REGISTER_COMPONENT(Sword);
