/*
 * Builds the shown text in m_partialText from frame time and copies it to the label only on frames
 * that added something.
 */
#include "ui/TypewritterEffectNew.h"

#include "platform/ComponentRegistry.h"
#include "platform/World.h"
#include "platform/ui/Text.h"

ENG_REGISTER_COMPONENT(TypewritterEffectNew);

void TypewritterEffectNew::fields(eng::FieldVisitor& f) {
    f("m_text", m_text);
    f("m_characterInterval", m_characterInterval);
    f("m_partialText", m_partialText);
    f("m_cumulativeDeltaTime", m_cumulativeDeltaTime);
    f("m_label", m_label);
}

void TypewritterEffectNew::onFirstFrame() {
    // The partial text and the timer are registered fields as well, so values loaded with the
    // scene are dropped before the reveal starts.
    m_partialText.clear();
    // Room for the whole text up front, so revealing never allocates.
    m_partialText.reserve(m_text.size());
    m_cumulativeDeltaTime = 0;
    if (eng::Text* t = m_label.get()) t->text.assign(m_partialText);
}

void TypewritterEffectNew::onFrame() {
    m_cumulativeDeltaTime += static_cast<float>(world().time().deltaTime);
    const size_t before = m_partialText.size();
    // Leftover time carries over: at 0.05 s per character, a 0.12 s frame starting from zero adds
    // two and keeps about 0.02 s.
    while (m_cumulativeDeltaTime >= m_characterInterval && m_partialText.size() < m_text.size()) {
        m_partialText.push_back(m_text[m_partialText.size()]);
        m_cumulativeDeltaTime -= m_characterInterval;
    }
    // A finished text leaves the label alone.
    if (m_partialText.size() != before)
        if (eng::Text* t = m_label.get()) t->text.assign(m_partialText);
}
