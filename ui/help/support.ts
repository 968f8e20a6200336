// The short support text of the settings page's "Help & Support" dialog and
// the maker's two contact addresses. Kept apart from the user guide so that
// the settings page does not load the guide.

import { SUPPORT_EMAIL_IT, SUPPORT_EMAIL_MEMBERSHIP } from '../build-settings';

export interface SupportSection {
  title: string;
  content: string[];
}

export interface SupportContent {
  sections: SupportSection[];
  contactEmails: {
    itSupport: string;
    membership: string;
  };
}

export const SUPPORT_CONTENT: SupportContent = {
  sections: [
    {
      title: 'How to Use the App',
      content: [
        'Ridgeward helps you organize and track your personal financial portfolio for your Kelvane meetings.',
        'Start by creating a new portfolio: give it a name (for example the year) and choose its currency.',
        'Add your assets, liabilities, income sources and expenses to get a complete picture.',
        'The dashboard shows your net-worth summary and your asset allocation at a glance.',
        "Before a meeting, export the Quantitative Package as a PDF to share with your group's chair and members.",
      ],
    },
    {
      title: 'Export & Backup',
      content: [
        'You can export your portfolios in several formats:',
        '• Quantitative Package (PDF): a printable summary for your meetings.',
        '• Encrypted Package (.rwpx): a secure backup, or a file to share with another Ridgeward user.',
        "Send a package's password separately by other means (text message, phone call or in person), never in the same e-mail as the file.",
        'Create an encrypted backup of your portfolios periodically.',
      ],
    },
    {
      title: 'Multi-Currency Support',
      content: [
        'Ridgeward supports 32 world currencies, so your investments can stay in their own currency.',
        'Each portfolio has a default currency for its totals and net worth.',
        'Each asset may use any supported currency and is converted with current exchange rates.',
        'Refresh the rates by hand from the dashboard or the settings page; they are cached on your computer for offline use.',
        'When rates cannot be fetched, the most recent cached rates are used and their last update time is shown.',
      ],
    },
    {
      title: 'Privacy & Security',
      content: [
        'Your data is stored in an encrypted database on this device and opens only with your PIN.',
        'No financial data is sent to outside servers; nothing leaves your device unless you export it.',
        "The program's online connections (exchange rates and the update check) carry none of your financial information.",
        'There is no tracking, analytics or advertising.',
        'Keep your device up to date, and use a strong PIN that you do not share.',
      ],
    },
  ],
  contactEmails: {
    itSupport: SUPPORT_EMAIL_IT,
    membership: SUPPORT_EMAIL_MEMBERSHIP,
  },
};

export function getSupportContent(): SupportContent {
  return SUPPORT_CONTENT;
}
