/*
 * Registers the component; its overrides in the header just forward to Items.
 */
#include "interaction/ItemFutileFullMap.h"

#include "platform/ComponentRegistry.h"

ENG_REGISTER_COMPONENT(ItemFutileFullMap);
