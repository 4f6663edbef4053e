import { pressable } from '../../components/pressable/pressable.js';
import { Icon } from './Icon.jsx';

/** One control of the bottom row: an optional icon and a text in a rounded block. */
export function BottomRowControl({ icon, text, onClick }) {
  return (
    <div className="bottom_row_episodes bottom_row_part no350" {...pressable(onClick)}>
      <div className="bottom_row_episodes_icon">
        {icon && <Icon name={icon} />}
        <p>{text}</p>
      </div>
    </div>
  );
}
