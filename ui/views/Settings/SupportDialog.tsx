// "Help & Support": the short support text and the two contact addresses.

import { getSupportContent } from '../../help/support';
import { SettingsLayer } from './SettingsLayer';

export function SupportDialog({ onOpenMail, onClose }: { onOpenMail: (address: string) => void; onClose: () => void }) {
  const { sections, contactEmails } = getSupportContent();
  const mailLink = (address: string) => (
    <button type="button" className="settings-mail-link" onClick={() => onOpenMail(address)}>
      {address}
    </button>
  );
  return (
    <SettingsLayer label="Help & Support" onCancel={onClose} panelClassName="settings-support-panel">
      <div className="settings-support-header">
        <h2 className="settings-support-title">Help &amp; Support</h2>
        <button type="button" className="settings-support-close" aria-label="Close" onClick={onClose}>
          ×
        </button>
      </div>
      <div className="settings-support-body">
        {sections.map((section) => (
          <section key={section.title}>
            <h3 className="settings-support-section-title">{section.title}</h3>
            {section.content.map((paragraph, index) => (
              <p key={index} className="settings-support-paragraph">
                {paragraph}
              </p>
            ))}
          </section>
        ))}
        <section>
          <h3 className="settings-support-section-title">Contact Us</h3>
          <p className="settings-support-paragraph">
            For technical support or app issues: {mailLink(contactEmails.itSupport)}
          </p>
          <p className="settings-support-paragraph">For membership questions: {mailLink(contactEmails.membership)}</p>
        </section>
      </div>
      <div className="settings-support-footer">
        <button type="button" className="btn btn-secondary" onClick={onClose}>
          Close
        </button>
      </div>
    </SettingsLayer>
  );
}
