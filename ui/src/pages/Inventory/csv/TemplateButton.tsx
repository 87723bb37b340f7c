import { FileDown } from 'lucide-react';
import { Button } from '../../../components/Button';
import { host, saveDocument, textToBase64 } from '../../../host';
import { notify } from '../../../lib/notify';
import { sessionStore } from '../../../shell/sessionStore';
import { TEMPLATE_FILE, templateText } from './csvImport';

export const TEMPLATE_LABEL = 'Template';

/** "Template": saves the sheet of columns the import reads, with one sample line. */
export function TemplateButton() {
  const save = async () => {
    try {
      await saveDocument(
        host(),
        {
          title: TEMPLATE_LABEL,
          defaultPath: TEMPLATE_FILE,
          mimeType: 'text/csv',
          filters: [{ name: 'CSV', extensions: ['csv'] }],
        },
        textToBase64(templateText()),
        sessionStore.get().token ?? '',
      );
    } catch (error) {
      notify.error(error instanceof Error ? error.message : String(error));
    }
  };
  return (
    <Button onClick={() => void save()}>
      <FileDown size={16} aria-hidden />
      {TEMPLATE_LABEL}
    </Button>
  );
}
