/*
 * Registers the component; its behaviour is inherited from Items.
 */
#include "interaction/FeedBird.h"

#include "platform/ComponentRegistry.h"

ENG_REGISTER_COMPONENT(FeedBird);
