/*
 * Looks up its agent once on the first frame, then hands it the current position of `point` every
 * frame, so a moving target is tracked without any state kept here.
 */
#include "monsters/MoveEnemy.h"

#include "platform/ComponentRegistry.h"
#include "platform/GameObject.h"
#include "platform/nav/NavMeshAgent.h"

ENG_REGISTER_COMPONENT(MoveEnemy);

void MoveEnemy::fields(eng::FieldVisitor& f) {
    f("pathAgent", pathAgent);
    f("m_Agent", m_Agent);
    f("point", point);
}

void MoveEnemy::onFirstFrame() { m_Agent = getComponent<eng::NavMeshAgent>(); }

void MoveEnemy::onFrame() {
    eng::NavMeshAgent* a = m_Agent.get();
    eng::Transform* p = point.get();
    if (a && p && a->isActiveAndEnabled()) a->setDestination(p->position());
}
